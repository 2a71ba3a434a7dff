#pragma once
// What the layout tool says of a field of the one table of layout fields (layout/layout_fields.h):
// the names a choice takes, as the program compares them, and a field's JSON type in words.

#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_fields.h"

// The names a field of FieldText::kChoice takes.
const std::vector<std::string_view>& ChoiceNames(FieldChoices choices);

// "string", "integer", "number", "boolean", "array of strings".
std::string_view JsonTypeWord(FieldJson json);

// "English · 中文": the one-line description editors show.
std::string Bilingual(const FieldDoc& doc);

// The names a discount modal's texts may hold in double braces (ExpandPriceTemplate).
const std::vector<std::string_view>& PriceTemplateNames();
