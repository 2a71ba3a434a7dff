#include "layout/block_kind.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

struct NamedKind {
  std::string_view name;
  BlockKind kind;
};

// `render_as` is resolved through this table alone, so a type name such as "phone_input" gives
// kNone there.
constexpr NamedKind kKindNames[] = {
    {"text", BlockKind::kText},
    {"文本", BlockKind::kText},
    {"image", BlockKind::kImage},
    {"图片", BlockKind::kImage},
    {"product_image", BlockKind::kImage},
    {"产品图片", BlockKind::kImage},
    {"border", BlockKind::kBorder},
    {"边框", BlockKind::kBorder},
    {"background", BlockKind::kBackground},
    {"背景", BlockKind::kBackground},
    {"table", BlockKind::kTable},
    {"表格", BlockKind::kTable},
    {"button", BlockKind::kButton},
    {"按钮", BlockKind::kButton},
    {"input", BlockKind::kInput},
    {"输入框", BlockKind::kInput},
    {"dropdown", BlockKind::kDropdown},
    {"下拉框", BlockKind::kDropdown},
    {"toast", BlockKind::kToast},
    {"提示", BlockKind::kToast},
    {"progress", BlockKind::kProgress},
    {"进度条", BlockKind::kProgress},
};

// Type names with a role of their own: the kind each is drawn as, the part it plays and, for
// buttons, what a click on it does.
struct TypeKind {
  std::string_view name;
  BlockKind kind;
  BlockRole role = BlockRole::kNone;
  ClickAction action = ClickAction::kPlainButton;
};

// Searched before kKindNames when a type is resolved, so "product_image" and "border", which stand
// in both, take their row from here. Their kinds must agree in the two tables, or the same name
// would draw differently as `type` and as `render_as`. Fields left out of a row mean no role and a
// plain button.
constexpr TypeKind kTypeKinds[] = {
    {"version_dropdown", BlockKind::kDropdown},
    {"select_dropdown", BlockKind::kDropdown},
    {"phone_input", BlockKind::kInput, BlockRole::kPhoneInput},
    {"text_input", BlockKind::kInput},
    {"email_input", BlockKind::kInput},
    {"activate_button", BlockKind::kButton, BlockRole::kNone, ClickAction::kSubmit},
    {"submit_button", BlockKind::kButton, BlockRole::kNone, ClickAction::kSubmit},
    {"service_button", BlockKind::kButton, BlockRole::kServiceButton, ClickAction::kOpenLink},
    {"contact_service", BlockKind::kButton, BlockRole::kNone, ClickAction::kOpenLink},
    {"toast_phone_error", BlockKind::kToast, BlockRole::kPhoneErrorToast},
    {"toast_no_auth", BlockKind::kToast, BlockRole::kNoAuthToast},
    {"toast_success", BlockKind::kToast},
    {"loading_check", BlockKind::kProgress, BlockRole::kLoading},
    {"loading_bar", BlockKind::kProgress, BlockRole::kLoading},
    {"loading_box", BlockKind::kProgress, BlockRole::kLoading},
    {"progress_bar", BlockKind::kProgress, BlockRole::kLoading},
    {"加载条", BlockKind::kProgress, BlockRole::kLoading},
    {"加载提示", BlockKind::kProgress, BlockRole::kLoading},
    {"加载文字", BlockKind::kText, BlockRole::kLoading},
    {"loading_text", BlockKind::kText, BlockRole::kLoading},
    {"service_content_text", BlockKind::kText, BlockRole::kServiceContentText},
    {"install_guide_text", BlockKind::kText, BlockRole::kInstallGuideText},
    {"version_price_text", BlockKind::kText, BlockRole::kPriceText},
    {"version_name_text", BlockKind::kText, BlockRole::kVersionNameText},
    {"payment_method_text", BlockKind::kText, BlockRole::kPayMethodText},
    {"order_no_text", BlockKind::kText, BlockRole::kOrderNoText},
    {"phone_text", BlockKind::kText, BlockRole::kPhoneText},
    {"success_title_text", BlockKind::kText, BlockRole::kSuccessTitleText},
    {"version_info_text", BlockKind::kText, BlockRole::kVersionInfoText},
    {"card_content_text", BlockKind::kText, BlockRole::kCardText},
    {"order_tip_text", BlockKind::kText, BlockRole::kOrderTip},
    {"qrcode_image", BlockKind::kImage, BlockRole::kQrCode},
    {"payment_method_icon", BlockKind::kImage, BlockRole::kPayMethods},
    {"payment_icon", BlockKind::kImage, BlockRole::kSuccessMark},
    {"loading_gif", BlockKind::kImage, BlockRole::kSpinner},
    {"product_image", BlockKind::kImage, BlockRole::kProductImage},
    {"border", BlockKind::kBorder},
    {"自定义边框", BlockKind::kBorder},
    {"info_table", BlockKind::kTable, BlockRole::kOrderPanel},
    {"download_button", BlockKind::kButton, BlockRole::kNone, ClickAction::kDownload},
    {"copy_download_button", BlockKind::kButton, BlockRole::kNone, ClickAction::kCopyDownload},
    {"copy_card_button", BlockKind::kButton, BlockRole::kNone, ClickAction::kCopyCard},
    {"service_button_order", BlockKind::kButton, BlockRole::kNone, ClickAction::kServiceOpen},
    {"copy_service_button", BlockKind::kButton, BlockRole::kNone, ClickAction::kCopyService},
};

// A linear scan in which the first match wins. The pointer refers to a constant table, so it stays
// valid for the whole process; null means no row has the name.
template <typename Entry, size_t N>
const Entry* Find(const Entry (&table)[N], std::string_view name) {
  for (const Entry& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string_view> kBlockActionNames = {kOpenUrlAction, kActivateAction};

std::vector<std::string_view> KindNames() {
  std::vector<std::string_view> names;
  for (const NamedKind& entry : kKindNames) names.push_back(entry.name);
  return names;
}

// Names that stand in both tables, such as "border", come out twice.
std::vector<std::string_view> TypeNames() {
  std::vector<std::string_view> names = KindNames();
  for (const TypeKind& entry : kTypeKinds) names.push_back(entry.name);
  return names;
}

BlockKind BlockKindFromName(std::string_view name) {
  const NamedKind* entry = Find(kKindNames, name);
  return entry ? entry->kind : BlockKind::kNone;
}

// "phone_input" is found in the first table and gives kInput; "文本" is not, and falls through to
// the aliases, giving kText.
BlockKind TypeKindOf(std::string_view type) {
  if (const TypeKind* entry = Find(kTypeKinds, type)) return entry->kind;
  return BlockKindFromName(type);
}

std::string_view BlockKindName(BlockKind kind) {
  switch (kind) {
    case BlockKind::kText:
      return "text";
    case BlockKind::kImage:
      return "image";
    case BlockKind::kBorder:
      return "border";
    case BlockKind::kBackground:
      return "background";
    case BlockKind::kTable:
      return "table";
    case BlockKind::kButton:
      return "button";
    case BlockKind::kInput:
      return "input";
    case BlockKind::kDropdown:
      return "dropdown";
    case BlockKind::kToast:
      return "toast";
    case BlockKind::kProgress:
      return "progress";
    case BlockKind::kNone:
      break;
  }
  return {};
}

namespace {

// Stands in for a missing row so that callers need no null check. A plain type such as "text" gets
// it too, so its entry has kind kNone although TypeKindOf gives kText; use TypeKindOf when the
// kind matters.
constexpr TypeKind kNoTypeRole{{}, BlockKind::kNone};

// The table entry of a type name with a role of its own; kNoTypeRole for any other name.
const TypeKind& TypeEntryOf(std::string_view type) {
  const TypeKind* entry = Find(kTypeKinds, type);
  return entry ? *entry : kNoTypeRole;
}

bool ShowsCardOnly(const TypeKind& entry) {
  return entry.role == BlockRole::kCardText || entry.action == ClickAction::kCopyCard;
}

bool HidesForCardOrders(const TypeKind& entry) {
  return entry.action == ClickAction::kDownload || entry.action == ClickAction::kCopyDownload;
}

}  // namespace

BlockMeaning MeaningOf(const LayoutBlock& block) {
  const TypeKind& entry = TypeEntryOf(block.type);
  BlockMeaning meaning;
  meaning.type_kind = TypeKindOf(block.type);
  // A `render_as` that is not a known kind name gives kNone; it does not fall back to the kind of
  // the type.
  meaning.kind = block.render_as.empty() ? meaning.type_kind : BlockKindFromName(block.render_as);
  meaning.role = entry.role;
  meaning.type_action = entry.action;
  // IsOrderAction tests a range of enum values, so the order of ClickAction matters here.
  // "service_button_order" has kServiceOpen, inside the range, and becomes kDrawnByPanel;
  // "contact_service" has kOpenLink, outside it, and stays kNone.
  if (entry.role == BlockRole::kOrderPanel) {
    meaning.order_panel = OrderPanelRole::kPanel;
  } else if (entry.role == BlockRole::kOrderTip || IsOrderAction(entry.action)) {
    meaning.order_panel = OrderPanelRole::kDrawnByPanel;
  }
  meaning.opens_link = block.action == kOpenUrlAction;
  meaning.activates = block.action == kActivateAction;
  // The name of kNone is empty, so without the first test a block with no type would count as
  // canonical.
  meaning.canonical_name = !block.type.empty() && block.type == BlockKindName(meaning.type_kind);
  // Drawn as progress by the kind's own name only: its alias does not join the family.
  meaning.loading = entry.role == BlockRole::kLoading || block.render_as == BlockKindName(BlockKind::kProgress);
  // A case-sensitive substring test, so a plain "input" with the id "user_phone" qualifies.
  meaning.phone_field = block.id.find("phone") != std::string::npos || block.type.find("phone") != std::string::npos;
  // An id that is one of these type names marks the block the same way.
  const TypeKind& by_id = TypeEntryOf(block.id);
  // The id counts for these two flags only: a "button" with the id "copy_card_button" becomes
  // card_only, while its role and type_action still come from its type.
  meaning.card_only = ShowsCardOnly(entry) || ShowsCardOnly(by_id);
  meaning.download_only = HidesForCardOrders(entry) || HidesForCardOrders(by_id);
  return meaning;
}

namespace {

// The needle must already be in lower case, since only the text is folded. Folding touches ASCII
// letters alone, which leaves UTF-8 bytes of other scripts unchanged. With "Version_Select" and
// "select" the match is found at start 8, the last one tried (8 + 6 = 14).
bool ContainsIgnoringCase(std::string_view text, std::string_view lower_needle) {
  if (lower_needle.size() > text.size()) return false;
  for (size_t start = 0; start + lower_needle.size() <= text.size(); ++start) {
    size_t i = 0;
    for (; i < lower_needle.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[start + i]);
      if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
      if (c != static_cast<unsigned char>(lower_needle[i])) break;
    }
    // The inner loop reaches the needle's full length only when no character differed.
    if (i == lower_needle.size()) return true;
  }
  return false;
}

// The texts whose box the reader sizes from the font when it is left out.
bool IsSizedText(const TypeKind& entry, std::string_view type) {
  switch (entry.role) {
    case BlockRole::kServiceContentText:
    case BlockRole::kInstallGuideText:
    case BlockRole::kPriceText:
    case BlockRole::kVersionNameText:
    case BlockRole::kPayMethodText:
    case BlockRole::kOrderNoText:
    case BlockRole::kPhoneText:
    case BlockRole::kOrderTip:
      return true;
    default:
      break;
  }
  // Besides the roles above, only "text" and its alias qualify. Other text types, such as
  // "success_title_text", are not in this table and get false.
  const NamedKind* named = Find(kKindNames, type);
  return named && named->kind == BlockKind::kText;
}

}  // namespace

BlockDefaults DefaultsOf(const LayoutBlock& block) {
  const TypeKind& entry = TypeEntryOf(block.type);
  const bool drawn_as_progress = block.render_as == BlockKindName(BlockKind::kProgress);
  const bool loading = entry.role == BlockRole::kLoading;
  BlockDefaults defaults;
  defaults.toast = entry.kind == BlockKind::kToast;
  defaults.hidden = defaults.toast || loading || drawn_as_progress;
  // The order of these tests decides overlaps: a "loading_text" with `render_as` "progress" gets
  // the progress size, not the caption size. `render_as` is compared as written, so the alias
  // "进度条" does not count.
  if ((loading && entry.kind == BlockKind::kProgress) || drawn_as_progress) {
    defaults.size = DefaultSize::kProgress;
  } else if (loading && entry.kind == BlockKind::kText) {
    defaults.size = DefaultSize::kLoadingCaption;
  } else if (IsSizedText(entry, block.type)) {
    defaults.size = DefaultSize::kSizedText;
  }
  // The layer follows the type and ignores `render_as`. Looking in the kind names is enough for
  // backgrounds, as no row of kTypeKinds has that kind, while pictures need TypeKindOf to include
  // types such as "qrcode_image".
  const NamedKind* named = Find(kKindNames, block.type);
  if (named && named->kind == BlockKind::kBackground) {
    defaults.layer = DefaultLayer::kBackground;
  } else if (TypeKindOf(block.type) == BlockKind::kImage) {
    defaults.layer = DefaultLayer::kPicture;
  }
  // Matching part of the type lets names outside the tables qualify: "Plan_Select" passes although
  // TypeKindOf gives kNone for it.
  defaults.version_options = ContainsIgnoringCase(block.type, "dropdown") ||
                             ContainsIgnoringCase(block.type, "select") ||
                             block.render_as == BlockKindName(BlockKind::kDropdown);
  // Both conditions are needed: a "button" with another action gets no service address, nor does a
  // "contact_service" that opens a link.
  defaults.service_address = (block.type == BlockKindName(BlockKind::kButton) ||
                              entry.role == BlockRole::kServiceButton) &&
                             block.action == kOpenUrlAction;
  defaults.product_picture = entry.role == BlockRole::kProductImage;
  defaults.discount_modal = block.type == "discount_modal";
  return defaults;
}

// The panel role outranks `render_as`: an "info_table" drawn as "text" is kText on other pages but
// kNone on the order page.
BlockKind KindOnPage(const BlockMeaning& meaning, bool on_order_page) {
  if (on_order_page && meaning.order_panel != OrderPanelRole::kNone) return BlockKind::kNone;
  return meaning.kind;
}

BlockKind BlockKindOf(const LayoutBlock& block, bool on_order_page) {
  return KindOnPage(MeaningOf(block), on_order_page);
}

// The condition is searched, not parsed, so whatever else the text says, mentioning the setting
// makes the setting alone decide.
bool PassesVisibleWhen(const LayoutBlock& block, bool show_service_button_non_order) {
  if (block.visible_when.find("show_service_button_non_order") == std::string::npos) return true;
  return show_service_button_non_order;
}

bool IsShown(const LayoutBlock& block, bool show_service_button_non_order) {
  return block.visible && PassesVisibleWhen(block, show_service_button_non_order);
}

// The exception needs the canonical name: a "background" of 0 by 0 passes, while its alias "背景"
// must measure at least 1 by 1 like other blocks. It goes by the type's kind, so `render_as` does
// not cancel it.
bool HasDrawableSize(const LayoutBlock& block, const BlockMeaning& meaning) {
  return (block.w >= 1 && block.h >= 1) ||
         (meaning.canonical_name && meaning.type_kind == BlockKind::kBackground);
}
