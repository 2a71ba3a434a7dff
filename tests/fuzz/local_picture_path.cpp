// Which picture names from the layout may be opened as files, and which file they open: any name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "images/local_picture_path.h"
#include "support/fuzz_check.h"

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  std::string file;
  const bool opened = ResolvePicturePath("C:\\Shop", path, &file);
  // Only a local name opens a file, and that file lies on a drive, never under a current folder.
  if (opened) {
    FUZZ_CHECK(IsLocalPicturePath(path));
    FUZZ_CHECK(file.size() >= 3 && file[1] == ':' && IsSeparator(file[2]));
  }
  if (!IsLocalPicturePath(path)) return 0;
  // Never a network or device path, whichever slashes it is written with.
  if (path.size() >= 2) FUZZ_CHECK(!(IsSeparator(path[0]) && IsSeparator(path[1])));
  FUZZ_CHECK(path.substr(0, 4) != "\\??\\");
  return 0;
}
