#pragma once
// What the layout tool says of a kind or a field of the one table of layout fields (layout/layout_fields.h):
// the names a choice takes, as the program compares them, and a field's JSON type in words.

#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_fields.h"

// Every kind a block can be drawn as, in the kind table's order.
inline constexpr BlockKind kDrawnKinds[] = {BlockKind::kText,       BlockKind::kImage,    BlockKind::kBorder,
                                            BlockKind::kBackground, BlockKind::kTable,    BlockKind::kButton,
                                            BlockKind::kInput,      BlockKind::kDropdown, BlockKind::kToast,
                                            BlockKind::kProgress};

// TypeNames() with each name once ("product_image" and "border" are kind names and types with a
// role of their own).
std::vector<std::string_view> DistinctTypeNames();

// The names a field of FieldText::kChoice takes.
const std::vector<std::string_view>& ChoiceNames(FieldChoices choices);

// "string", "integer", "number", "boolean", "array of strings".
std::string_view JsonTypeWord(FieldJson json);

// "English · 中文": the one-line description editors show.
std::string Bilingual(const FieldDoc& doc);

// The names a discount modal's texts may hold in double braces (ExpandPriceTemplate).
const std::vector<std::string_view>& PriceTemplateNames();
