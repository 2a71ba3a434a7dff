#include "layout_cli.h"

#include <optional>

#include "input_file.h"
#include "layout_lint.h"
#include "layout_reference.h"
#include "layout_schema.h"
#include "preview_command.h"

namespace {

constexpr char kUsage[] =
    "usage: shopfront-layout lint [--json] FILE\n"
    "       shopfront-layout schema       (the JSON Schema of a layout, as docs/layout.schema.json)\n"
    "       shopfront-layout reference    (every block type and field, as docs/layout-reference.md)\n"
    "       shopfront-layout preview FILE --out DIR [--config REPLY.json] [--watch]\n"
    "  FILE is a layout document or a whole product reply (its exe_layout is read too).\n"
    "  lint exit code: 0 no errors, 1 errors, 2 the file cannot be read.\n"
    "  preview draws every page into DIR (PNG files and index.html); Windows build only.\n";

int Lint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool json = false;
  std::string file;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--json") {
      // One file name is taken and a second is refused. A lone "-" counts as a name; an empty
      // argument passes here but ends as a missing file below.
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
  const std::optional<std::string> text = ReadInputFile(file, error);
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
  // Warnings alone leave the exit code at 0.
  return result.errors > 0 ? kLintErrors : kLintClean;
}

}  // namespace

int RunLayoutCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args[0] == "lint") return Lint(args, out, err);
  if (!args.empty() && args[0] == "preview") return RunPreview(args, out, err);
  if (args.size() == 1 && args[0] == "schema") {
    out << LayoutSchemaText();
    return kLintClean;
  }
  if (args.size() == 1 && args[0] == "reference") {
    out << LayoutReferenceText();
    return kLintClean;
  }
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << kUsage;
    return kLintClean;
  }
  err << kUsage;
  return kLintUnreadable;
}
