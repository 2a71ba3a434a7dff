#include "input_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/utf8_path.h"

namespace {

// 256 * 2^20 = 268435456 bytes; a file of exactly this size is still read.
constexpr uintmax_t kMaxFileBytes = uintmax_t{256} << 20;

}  // namespace

std::optional<std::string> ReadInputFile(const std::string& name, std::string& error) {
  const std::filesystem::path path = PathOfUtf8(name);
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = "is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return std::nullopt;
  }
  const uintmax_t size = std::filesystem::file_size(path, code);
  if (!code && size > kMaxFileBytes) {
    error = "is over 256 MB";
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return bytes.str();
}
