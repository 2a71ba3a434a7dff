#include "layout/block_kind.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

struct NamedKind {
  std::string_view name;
  BlockKind kind;
};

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

// Type names with a role of their own: the kind each is drawn as and, for buttons, what a click
// on it does.
struct TypeKind {
  std::string_view name;
  BlockKind kind;
  ButtonRole role = ButtonRole::kPlain;
};

constexpr TypeKind kTypeKinds[] = {
    {"version_dropdown", BlockKind::kDropdown},
    {"select_dropdown", BlockKind::kDropdown},
    {"phone_input", BlockKind::kInput},
    {"text_input", BlockKind::kInput},
    {"email_input", BlockKind::kInput},
    {"activate_button", BlockKind::kButton, ButtonRole::kSubmit},
    {"submit_button", BlockKind::kButton, ButtonRole::kSubmit},
    {"service_button", BlockKind::kButton, ButtonRole::kOpenLink},
    {"contact_service", BlockKind::kButton, ButtonRole::kOpenLink},
    {"toast_phone_error", BlockKind::kToast},
    {"toast_no_auth", BlockKind::kToast},
    {"toast_success", BlockKind::kToast},
    {"loading_check", BlockKind::kProgress},
    {"loading_bar", BlockKind::kProgress},
    {"loading_box", BlockKind::kProgress},
    {"progress_bar", BlockKind::kProgress},
    {"加载条", BlockKind::kProgress},
    {"加载提示", BlockKind::kProgress},
    {"加载文字", BlockKind::kText},
    {"loading_text", BlockKind::kText},
    {"service_content_text", BlockKind::kText},
    {"install_guide_text", BlockKind::kText},
    {"version_price_text", BlockKind::kText},
    {"version_name_text", BlockKind::kText},
    {"payment_method_text", BlockKind::kText},
    {"order_no_text", BlockKind::kText},
    {"phone_text", BlockKind::kText},
    {"success_title_text", BlockKind::kText},
    {"version_info_text", BlockKind::kText},
    {"card_content_text", BlockKind::kText},
    {"order_tip_text", BlockKind::kText},
    {"qrcode_image", BlockKind::kImage},
    {"payment_method_icon", BlockKind::kImage},
    {"payment_icon", BlockKind::kImage},
    {"loading_gif", BlockKind::kImage},
    {"product_image", BlockKind::kImage},
    {"border", BlockKind::kBorder},
    {"自定义边框", BlockKind::kBorder},
    {"info_table", BlockKind::kTable},
    {"download_button", BlockKind::kButton, ButtonRole::kDownload},
    {"copy_download_button", BlockKind::kButton, ButtonRole::kCopyDownload},
    {"copy_card_button", BlockKind::kButton, ButtonRole::kCopyCard},
    {"service_button_order", BlockKind::kButton, ButtonRole::kServiceOpen},
    {"copy_service_button", BlockKind::kButton, ButtonRole::kCopyService},
};

template <typename Entry, size_t N>
const Entry* Find(const Entry (&table)[N], std::string_view name) {
  for (const Entry& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string_view> KindNames() {
  std::vector<std::string_view> names;
  for (const NamedKind& entry : kKindNames) names.push_back(entry.name);
  return names;
}

std::vector<std::string_view> TypeNames() {
  std::vector<std::string_view> names = KindNames();
  for (const TypeKind& entry : kTypeKinds) names.push_back(entry.name);
  return names;
}

BlockKind BlockKindFromName(std::string_view name) {
  const NamedKind* entry = Find(kKindNames, name);
  return entry ? entry->kind : BlockKind::kNone;
}

BlockKind TypeKindOf(std::string_view type) {
  if (const TypeKind* entry = Find(kTypeKinds, type)) return entry->kind;
  return BlockKindFromName(type);
}

ButtonRole ButtonRoleOf(std::string_view type) {
  const TypeKind* entry = Find(kTypeKinds, type);
  return entry ? entry->role : ButtonRole::kPlain;
}

bool IsOrderPageRole(ButtonRole role) {
  return role == ButtonRole::kDownload || role == ButtonRole::kServiceOpen ||
         role == ButtonRole::kCopyService || role == ButtonRole::kCopyDownload ||
         role == ButtonRole::kCopyCard;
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

OrderPanelRole OrderPanelRoleOf(const LayoutBlock& block) {
  if (block.type == "info_table") return OrderPanelRole::kPanel;
  if (block.type == "order_tip_text" || IsOrderPageRole(ButtonRoleOf(block.type))) {
    return OrderPanelRole::kDrawnByPanel;
  }
  return OrderPanelRole::kNone;
}

BlockKind BlockKindOf(const LayoutBlock& block, bool on_order_page) {
  if (on_order_page && OrderPanelRoleOf(block) != OrderPanelRole::kNone) return BlockKind::kNone;
  if (!block.render_as.empty()) return BlockKindFromName(block.render_as);
  return TypeKindOf(block.type);
}

std::vector<const LayoutBlock*> DrawingOrderOf(const std::vector<LayoutBlock>& blocks) {
  std::vector<const LayoutBlock*> order;
  order.reserve(blocks.size());
  for (const LayoutBlock& block : blocks) order.push_back(&block);
  std::stable_sort(order.begin(), order.end(),
                   [](const LayoutBlock* a, const LayoutBlock* b) { return a->z_index < b->z_index; });
  return order;
}

bool PassesVisibleWhen(const LayoutBlock& block, bool show_service_button_non_order) {
  if (block.visible_when.find("show_service_button_non_order") == std::string::npos) return true;
  return show_service_button_non_order;
}

bool IsShown(const LayoutBlock& block, bool show_service_button_non_order) {
  return block.visible && PassesVisibleWhen(block, show_service_button_non_order);
}

bool HasDrawableSize(const LayoutBlock& block) {
  return (block.w >= 1 && block.h >= 1) || block.type == "background";
}
