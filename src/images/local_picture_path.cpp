#include "images/local_picture_path.h"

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
