// shopfront-layout lint: any file an operator hands it, read as a layout or as a product reply,
// with every finding placed and printed both ways.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "layout_lint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LintResult result = LintText(text);
  for (const LintFinding& finding : result.findings) {
    if (finding.line == 0 || finding.column == 0) __builtin_trap();
    (void)FormatFinding("f", finding);
  }
  (void)FindingsAsJson("f", result);
  return 0;
}
