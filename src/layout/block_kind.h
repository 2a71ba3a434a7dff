#pragma once
// The drawing family of a block, the order in which a page's blocks are drawn and the
// conditions under which a block is shown.

#include <string_view>
#include <vector>

#include "layout/layout_block.h"

enum class BlockKind {
  kNone,
  kText,
  kImage,
  kBorder,
  kBackground,
  kTable,
  kButton,
  kInput,
  kDropdown,
  kToast,
  kProgress
};

// The kind that a canonical kind name ("text", "button", ...) or one of its aliases ("文本",
// "按钮", "product_image", ...) stands for; kNone for any other text. Exact, case-sensitive.
BlockKind BlockKindFromName(std::string_view name);

// The kind a block's type name stands for, before any `render_as`: the types with a role of
// their own ("phone_input", "version_dropdown", ...), then the canonical names and aliases.
BlockKind TypeKindOf(std::string_view type);

// What a click on a block drawn as a button does, by its type; kPlain for every type without a
// role of its own (a plain button leads back from the scan page).
enum class ButtonRole {
  kPlain,
  kSubmit,
  kOpenLink,
  // The order page's buttons, drawn there by the order information panel:
  kDownload,
  kServiceOpen,
  kCopyService,
  kCopyDownload,
  kCopyCard,
};
ButtonRole ButtonRoleOf(std::string_view type);
bool IsOrderPageRole(ButtonRole role);

// Every name of the two tables: the canonical kind names and aliases (`render_as` takes these),
// and with them the type names with a role of their own (`type` takes all). For "did you mean".
std::vector<std::string_view> KindNames();
std::vector<std::string_view> TypeNames();

// The canonical name of a kind ("text", "image", ...); empty for kNone.
std::string_view BlockKindName(BlockKind kind);

// How the order page treats a block apart from its kind. The order information panel takes
// the place of the "info_table" block and draws and handles the order-page buttons and the
// order tip itself, so those blocks are never drawn there on their own, whatever `render_as` says.
enum class OrderPanelRole {
  kNone,          // drawn by its kind
  kPanel,         // type "info_table": the place of the order information panel
  kDrawnByPanel,  // "order_tip_text" and the download, copy and service buttons of the order page
};

// Decided by `type` alone; what it means applies to the order page only.
OrderPanelRole OrderPanelRoleOf(const LayoutBlock& block);

// The kind a block is drawn as: the kind its type name stands for, replaced by a non-empty
// `render_as`, then looked up among the canonical names and aliases. On the order page every
// block whose OrderPanelRoleOf is not kNone gives kNone: the caller draws the order
// information panel for the kPanel block (see OrderPanelRoleOf) instead of a table.
BlockKind BlockKindOf(const LayoutBlock& block, bool on_order_page);

// The blocks stably sorted by `z_index` ascending (equal values keep list order), as pointers
// into `blocks`, which stays as it is.
std::vector<const LayoutBlock*> DrawingOrderOf(const std::vector<LayoutBlock>& blocks);

// The `visible_when` condition: a block whose condition mentions
// "show_service_button_non_order" passes only while that product setting is on; any other
// condition text, and an empty one, always passes.
bool PassesVisibleWhen(const LayoutBlock& block, bool show_service_button_non_order);

// `visible` together with the `visible_when` condition.
bool IsShown(const LayoutBlock& block, bool show_service_button_non_order);

// Whether the block's box is big enough to draw: `w` and `h` at least 1, except that a block
// of type "background" is drawn whatever its size.
bool HasDrawableSize(const LayoutBlock& block);
