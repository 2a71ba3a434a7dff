#pragma once
// `shopfront-layout lint`: reads a layout document, or a whole product reply, through the
// program's own readers with a findings sink, adds what can be seen on the pages the readers
// produced (unknown types, colours, templates, pictures, boxes, text fit, modals), and places
// every finding at its line and column.

#include <cstddef>
#include <cstdint>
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

// A block the reader kept, where its findings point, and where it is drawn (DIPs).
struct LintedBlock {
  std::string page;     // "/home", "/scan" or "/order"
  std::string pointer;  // into the layout document, as the findings' pointers
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// A discount modal the reader kept.
struct LintedModal {
  std::string page;
  std::string id;
  std::string pointer;
};

struct LintResult {
  bool is_reply = false;  // a product reply; its "exe_layout" was unpacked and read too
  std::vector<LintFinding> findings;
  // Of the layout read (for a reply, the pointers are into its "exe_layout" text).
  std::vector<LintedBlock> blocks;
  std::vector<LintedModal> modals;
  size_t errors = 0;
  size_t warnings = 0;
};

// Lints `text`, a layout document or a product reply (an object with "data"). Any bytes.
LintResult LintText(std::string_view text);

// "FILE:LINE:COLUMN: error|warning: message [pointer]"
std::string FormatFinding(const std::string& file, const LintFinding& finding);

// The findings as one JSON document: {"file", "errors", "warnings", "findings": [...]}.
std::string FindingsAsJson(const std::string& file, const LintResult& result);
