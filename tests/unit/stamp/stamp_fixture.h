#pragma once
// Shared pieces of the stamping tests: the real template builds, a scratch folder, files in
// and out, and running the independent tools (wrestool, objdump, osslsigncode, openssl).

#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_order.h"

namespace stamp_test {

// build/<preset>/shopfront.exe of this tree; the test fails when it was not built.
std::filesystem::path TemplatePath(const std::string& preset);
// The objdump of the MinGW binutils matching the preset's target.
std::string ObjdumpFor(const std::string& preset);

Bytes ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
// A file with the PNG signature and `size` bytes in all, its content following `seed`.
Bytes FakePng(size_t size, uint8_t seed);
Bytes ResourceData(const std::string& text);

struct CommandResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};
CommandResult RunCommand(const std::string& command);
std::string Quote(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::vector<std::string> FileNames() const;

 private:
  std::filesystem::path path_;
};

// Runs the command line in process; `err` gets what it printed as errors.
int Stamp(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr);

}  // namespace stamp_test
