// Which picture names from the layout may be opened as files: any name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "images/local_picture_path.h"
#include "support/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  if (!IsLocalPicturePath(path)) return 0;
  // Never a network or device path, whichever slashes it is written with.
  if (path.size() >= 2) {
    const bool first_slash = path[0] == '\\' || path[0] == '/';
    const bool second_slash = path[1] == '\\' || path[1] == '/';
    FUZZ_CHECK(!(first_slash && second_slash));
  }
  FUZZ_CHECK(path.substr(0, 4) != "\\??\\");
  return 0;
}
