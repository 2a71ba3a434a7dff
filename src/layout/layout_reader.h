#pragma once
// Turns the layout text delivered with the product configuration into three pages. Never
// fails: what cannot be read becomes an empty page or a default.

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "layout/layout_block.h"
#include "layout/layout_findings.h"

// `version_names` fills dropdowns without options of their own; `service_url` becomes the
// link of an "open_url" button that has none.
//
// `findings` (null in the program) receives what the reading passes over, each with the JSON
// pointer of its value; `pointer` is that of `value` itself. The result is the same either way.
LayoutDocument ParseLayoutDocument(std::string_view text, const std::vector<std::string>& version_names,
                                   const std::string& service_url, LayoutFindings* findings = nullptr);
LayoutPage ParseLayoutPage(const cJSON* value, const std::vector<std::string>& version_names,
                           const std::string& service_url, LayoutFindings* findings = nullptr,
                           const std::string& pointer = std::string());
// A block's fields before its type's defaults: what a member left out, or of another JSON type, gives.
const LayoutBlock& ParsedDefaults();

LayoutBlock ParseLayoutBlock(const cJSON* object, const std::vector<std::string>& version_names,
                             const std::string& service_url);
DiscountModal ParseDiscountModal(const cJSON* object, LayoutFindings* findings = nullptr,
                                 const std::string& pointer = std::string());
