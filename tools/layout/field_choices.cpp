#include "field_choices.h"

#include <algorithm>

#include "purchase/action_names.h"

std::vector<std::string_view> DistinctTypeNames() {
  std::vector<std::string_view> names;
  for (std::string_view name : TypeNames()) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

const std::vector<std::string_view>& ChoiceNames(FieldChoices choices) {
  static const std::vector<std::string_view> kNone;
  static const std::vector<std::string_view> kAlign = {"left", "center", "right"};
  static const std::vector<std::string_view> kRowAlign = {"space_between", "left", "center", "right"};
  static const std::vector<std::string_view> kBoxAlign = {"center", "top_center", "bottom_center"};
  static const std::vector<std::string_view> kBadgePosition = {"top_right", "top_left"};
  static const std::vector<std::string_view> kKinds = KindNames();
  switch (choices) {
    case FieldChoices::kNone:
      return kNone;
    case FieldChoices::kBlockAlign:
    case FieldChoices::kModalAlign:
      return kAlign;
    case FieldChoices::kBlockAction:
      return kBlockActionNames;
    case FieldChoices::kKindName:
      return kKinds;
    case FieldChoices::kRowAlign:
      return kRowAlign;
    case FieldChoices::kBoxAlign:
      return kBoxAlign;
    case FieldChoices::kBadgePosition:
      return kBadgePosition;
    case FieldChoices::kAcceptAction:
      return kAcceptActionNames;
    case FieldChoices::kRejectAction:
      return kRejectActionNames;
    case FieldChoices::kOutsideAction:
      return kOutsideActionNames;
  }
  return kNone;
}

std::string_view JsonTypeWord(FieldJson json) {
  switch (json) {
    case FieldJson::kString:
      return "string";
    case FieldJson::kInt:
      return "integer";
    case FieldJson::kNumber:
      return "number";
    case FieldJson::kBool:
      return "boolean";
    case FieldJson::kStringList:
      return "array of strings";
  }
  return "";
}

std::string Bilingual(const FieldDoc& doc) { return std::string(doc.en) + " · " + std::string(doc.zh); }

const std::vector<std::string_view>& PriceTemplateNames() {
  static const std::vector<std::string_view> kNames = {"original_price", "new_price", "discount_amount",
                                                       "discount_amount_1", "discount_amount_2"};
  return kNames;
}
