#include "images/local_picture_path.h"

#include <algorithm>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (AsciiUpper(text[i]) != upper[i]) return false;
  }
  return true;
}

// Windows maps these names to devices in any folder and with any extension ("nul.png").
bool IsReservedDeviceName(std::string_view component) {
  const size_t stop = component.find_first_of(".:");
  std::string_view stem = component.substr(0, stop);
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"}) {
    if (EqualsIgnoringCase(stem, device)) return true;
  }
  if (stem.size() == 4 &&
      (EqualsIgnoringCase(stem.substr(0, 3), "COM") || EqualsIgnoringCase(stem.substr(0, 3), "LPT"))) {
    return stem[3] >= '1' && stem[3] <= '9';
  }
  return false;
}

bool IsDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "C:" at the start, and "C:" followed by a separator.
bool HasDrive(std::string_view path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':'; }
bool IsDrivePath(std::string_view path) { return HasDrive(path) && path.size() >= 3 && IsSeparator(path[2]); }

// What a name from a root stands under: "C:" of a drive folder, "\\server\share" of a network
// one; empty when the folder has neither.
std::string_view RootOf(std::string_view folder) {
  if (HasDrive(folder)) return folder.substr(0, 2);
  if (folder.size() < 2 || !IsSeparator(folder[0]) || !IsSeparator(folder[1])) return {};
  const size_t server_end = folder.find_first_of("\\/", 2);
  if (server_end == std::string_view::npos || server_end == 2) return {};
  const size_t share_end = std::min(folder.find_first_of("\\/", server_end + 1), folder.size());
  if (share_end == server_end + 1) return {};
  return folder.substr(0, share_end);
}

}  // namespace

bool IsLocalPicturePath(std::string_view path) {
  if (path.empty()) return false;
  // Two leading separators of either kind: UNC and device namespaces (\\server, \\?\, \\.\).
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return false;
  // The NT object namespace, which Windows passes through unchanged (\??\UNC\server\...).
  if (path.substr(0, 4) == "\\??\\") return false;
  const size_t last_separator = path.find_last_of("\\/");
  std::string_view name = last_separator == std::string_view::npos ? path : path.substr(last_separator + 1);
  if (last_separator == std::string_view::npos && name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  return !IsReservedDeviceName(name);
}

bool ResolvePicturePath(std::string_view program_folder, std::string_view path, std::string* file) {
  if (!IsLocalPicturePath(path)) return false;
  if (IsDrivePath(path)) {
    file->assign(path.data(), path.size());
    return true;
  }
  if (HasDrive(path)) return false;  // C:x.png: the current folder of drive C
  if (IsSeparator(path[0])) {
    const std::string_view root = RootOf(program_folder);
    if (root.empty()) return false;
    file->assign(root.data(), root.size()).append(path.data(), path.size());
    return true;
  }
  if (program_folder.empty()) return false;
  file->assign(program_folder.data(), program_folder.size());
  if (!IsSeparator(file->back())) file->push_back('\\');
  file->append(path.data(), path.size());
  return true;
}
