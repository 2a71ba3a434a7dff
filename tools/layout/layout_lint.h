#pragma once
// `shopfront-layout lint`: reads a layout document, or a whole product reply, through the
// program's own readers with a findings sink, adds what can be seen on the pages the readers
// produced (unknown types, colours, templates, pictures, boxes, text fit, modals), and places
// every finding at its line and column.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_findings.h"

struct LintFinding {
  FindingSeverity severity = FindingSeverity::kError;
  size_t line = 1;
  size_t column = 1;
  std::string pointer;
  std::string message;
};

struct LintResult {
  bool is_reply = false;  // a product reply; its "exe_layout" was unpacked and read too
  std::vector<LintFinding> findings;
  size_t errors = 0;
  size_t warnings = 0;
};

// Lints `text`, a layout document or a product reply (an object with "data"). Any bytes.
LintResult LintText(std::string_view text);

// "FILE:LINE:COLUMN: error|warning: message [pointer]"
std::string FormatFinding(const std::string& file, const LintFinding& finding);

// The findings as one JSON document: {"file", "errors", "warnings", "findings": [...]}.
std::string FindingsAsJson(const std::string& file, const LintResult& result);
