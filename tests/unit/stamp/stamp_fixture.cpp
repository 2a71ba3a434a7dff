#include "stamp/stamp_fixture.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "stamp_cli.h"

namespace fs = std::filesystem;

namespace stamp_test {

fs::path TemplatePath(const std::string& preset) {
  const fs::path path = fs::path(SHOPFRONT_SOURCE_DIR) / "build" / preset / "shopfront.exe";
  // This failure does not stop the test, and the path is returned even when the file is missing.
  if (!fs::exists(path)) ADD_FAILURE() << path << " is missing: build the " << preset << " preset first";
  return path;
}

std::string ObjdumpFor(const std::string& preset) {
  return preset == "win32" ? "i686-w64-mingw32-objdump" : "x86_64-w64-mingw32-objdump";
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes FakePng(size_t size, uint8_t seed) {
  Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The sum is cut to 8 bits: with seed 1 the first byte after the signature is 1 + 8 * 7 = 57.
  for (size_t i = bytes.size(); i < size; ++i) bytes.push_back(static_cast<uint8_t>(seed + i * 7));
  return bytes;
}

Bytes ResourceData(const std::string& text) { return Bytes(text.begin(), text.end()); }

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk;
  size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), got);
  const int status = pclose(pipe);
#ifdef _WIN32
  result.exit_code = status;  // _pclose gives the command's exit code itself
#else
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return result;
}

std::string Quote(const fs::path& path) {
  std::string quoted = "'";
  // A quote inside the path closes the string, adds an escaped quote and opens it again: it's
  // becomes 'it'\''s'.
  for (const char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  path_ = fs::temp_directory_path() / ("stamp-test-" + std::to_string(random()));
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchFolder::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting lets two listings be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

int Stamp(const std::vector<std::string>& args, std::string* out, std::string* err) {
  std::ostringstream out_stream, err_stream;
  const int code = RunStampCommand(args, out_stream, err_stream);
  if (out != nullptr) *out = out_stream.str();
  if (err != nullptr) *err = err_stream.str();
  return code;
}

}  // namespace stamp_test
