#pragma once
// The one table of layout fields: every member a block or a discount modal part reads, with its
// JSON type, what its text must hold (a colour grammar, one of a set of names), the smallest
// number that makes sense, which block kinds read it, and one line of meaning in English and
// Chinese. The readers read by it; the lint checks by it; the schema and the reference of the
// layout tool are printed from it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "layout/block_kind.h"
#include "layout/discount_modal.h"
#include "layout/layout_block.h"

enum class FieldJson : uint8_t { kString, kInt, kNumber, kBool, kStringList };

// What a string field holds.
enum class FieldText : uint8_t {
  kAny,
  kHexColor,   // a block colour: "#rrggbb" (ParseHexColor)
  kFullColor,  // a modal colour: "#rgb", "#rrggbb", "#rrggbbaa" or "transparent" (ParseColor)
  kChoice,     // one of the names of `choices`
};

// The sets of names a string field chooses from; the layout tool maps each to the program's list.
enum class FieldChoices : uint8_t {
  kNone,
  kBlockAlign,     // "left", "center", "right"
  kBlockAction,    // kBlockActionNames
  kKindName,       // KindNames(): what `render_as` takes
  kModalAlign,     // a modal text: "left", "center", "right"
  kRowAlign,       // a price row: "space_between", "left", "center", "right"
  kBoxAlign,       // the modal box: "center", "top_center", "bottom_center"
  kBadgePosition,  // "top_right", "top_left"
  kAcceptAction,   // the accepting button's actions
  kRejectAction,   // the declining button's actions
  kOutsideAction,  // a click outside the box
};

struct FieldDoc {
  std::string_view en;
  std::string_view zh;
};

inline constexpr int32_t kNoMinimum = INT32_MIN;
inline constexpr int32_t kNoMaximum = INT32_MAX;

// One member of a record `Record` read from JSON. Exactly one of the member pointers is set,
// by `json` (none for kBool and kStringList, which the block reader reads itself).
template <typename Record>
struct FieldOf {
  std::string_view name;
  FieldJson json;
  std::string Record::*text;
  int32_t Record::*number;
  float Record::*real;
  FieldText rule;
  FieldChoices choices;
  int32_t minimum;  // the lint reports a smaller value; kNoMinimum when any number does
  int32_t maximum;  // and a larger one; kNoMaximum
  uint32_t kinds;   // blocks only: the kinds that read it (KindBit), every kind for the common ones
  FieldDoc doc;
};

// The names of `fields`, in their order: what the "did you mean" of an unknown member chooses from.
template <typename Record>
std::vector<std::string_view> FieldNamesOf(std::span<const FieldOf<Record>> fields) {
  std::vector<std::string_view> names;
  for (const FieldOf<Record>& field : fields) names.push_back(field.name);
  return names;
}

constexpr uint32_t KindBit(BlockKind kind) { return uint32_t{1} << static_cast<int>(kind); }

using BlockField = FieldOf<LayoutBlock>;

// The block fields in the record's order; there are kBlockFieldCount of them.
std::span<const BlockField> BlockFields();
inline constexpr size_t kBlockFieldCount = 49;

// A part of a discount modal entry: the object under `name` (empty for the entry itself), read
// into a record of type `Record` by `fields`.
template <typename Record>
struct ModalPartOf {
  std::string_view name;
  std::span<const FieldOf<Record>> fields;
  FieldDoc doc;
};

std::span<const FieldOf<DiscountModal>> ModalEntryFields();  // "id", "enabled"
std::span<const FieldOf<ModalOverlay>> ModalOverlayFields();
std::span<const FieldOf<ModalBox>> ModalBoxFields();
std::span<const FieldOf<ModalTextStyle>> ModalTextFields();
std::span<const FieldOf<ModalPriceRow>> ModalPriceRowFields();
std::span<const FieldOf<ModalButtonStyle>> ModalButtonFields();  // without "on_click"
std::span<const FieldOf<ModalButtonStyle>> ModalClickFields();   // inside "on_click"
std::span<const FieldOf<ModalBadge>> ModalBadgeFields();

// What each part of an entry is, in the entry's reading order; the styles hold the defaults of
// their use, so that a part's default record is that member of DiscountModal{}.
struct ModalPartDoc {
  std::string_view name;
  FieldDoc doc;
};
std::span<const ModalPartDoc> ModalPartDocs();

// The meaning of a block type name: its kind's, or its own for a type with a role.
FieldDoc TypeDoc(std::string_view type);

// The page a block type belongs on: "home", "scan", "order", or "any" (drawn on every page).
std::string_view TypePage(std::string_view type);

// The meaning of a block kind.
FieldDoc KindDoc(BlockKind kind);
