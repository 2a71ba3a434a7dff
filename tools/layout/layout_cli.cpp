#include "layout_cli.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "layout_lint.h"

namespace {

constexpr uintmax_t kMaxFileBytes = uintmax_t{256} << 20;

constexpr char kUsage[] =
    "usage: shopfront-layout lint [--json] FILE\n"
    "  FILE is a layout document or a whole product reply (its exe_layout is read too).\n"
    "  Exit code: 0 no errors, 1 errors, 2 the file cannot be read.\n";

std::optional<std::string> ReadFile(const std::string& name, std::string& error) {
  const std::filesystem::path path = std::filesystem::u8path(name);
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

int Lint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool json = false;
  std::string file;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (file.empty() && (args[i].empty() || args[i][0] != '-' || args[i] == "-")) {
      file = args[i];
    } else {
      err << "shopfront-layout: unexpected argument \"" << args[i] << "\"\n" << kUsage;
      return kLintUnreadable;
    }
  }
  if (file.empty()) {
    err << kUsage;
    return kLintUnreadable;
  }
  std::string error;
  const std::optional<std::string> text = ReadFile(file, error);
  if (!text) {
    err << file << ": " << error << "\n";
    return kLintUnreadable;
  }
  const LintResult result = LintText(*text);
  if (json) {
    out << FindingsAsJson(file, result);
  } else {
    for (const LintFinding& finding : result.findings) out << FormatFinding(file, finding) << "\n";
  }
  return result.errors > 0 ? kLintErrors : kLintClean;
}

}  // namespace

int RunLayoutCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args[0] == "lint") return Lint(args, out, err);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << kUsage;
    return kLintClean;
  }
  err << kUsage;
  return kLintUnreadable;
}
