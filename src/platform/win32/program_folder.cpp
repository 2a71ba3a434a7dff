#include "platform/win32/program_folder.h"

#include <windows.h>

#include "platform/win32/text_conversion.h"

std::string ProgramFolder() {
  // A path longer than the buffer comes back cut short at its size: try a larger one.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const size_t last_separator = path.find_last_of(L"\\/");
  if (last_separator == std::wstring::npos) return {};
  path.resize(last_separator);
  return WideToUtf8(path);
}
