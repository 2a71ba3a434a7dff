#pragma once
// The one table of block kinds: the only place that reads a block's type name (and its
// `render_as` and action). It gives the drawing family of a block and the part it plays
// (BlockMeaning); everything after it switches on those. Also the conditions under which a
// block is shown.

#include <string_view>
#include <vector>

#include "layout/click_action.h"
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

// The part a block plays in the purchase beyond its kind, by its type name. The page rules, the
// block pass and the widgets act on it.
enum class BlockRole {
  kNone,
  // The home page: shown and hidden by the submit state.
  kPhoneErrorToast,  // "toast_phone_error"
  kNoAuthToast,      // "toast_no_auth"
  kLoading,          // the loading family: "loading_check", "loading_text", "loading_bar", ...
  kPhoneInput,       // "phone_input": its digits are always centred
  // The scan page.
  kQrCode,              // "qrcode_image": the payment QR code and what lies over it
  kPayMethods,          // "payment_method_icon": the payment method selector, never a picture
  kSpinner,             // "loading_gif": the loading animation
  kPriceText,           // "version_price_text"
  kVersionNameText,     // "version_name_text"
  kServiceContentText,  // "service_content_text"
  kInstallGuideText,    // "install_guide_text"
  kPayMethodText,       // "payment_method_text"
  // The order page.
  kSuccessMark,       // "payment_icon"
  kOrderNoText,       // "order_no_text"
  kPhoneText,         // "phone_text"
  kVersionInfoText,   // "version_info_text"
  kCardText,          // "card_content_text"
  kSuccessTitleText,  // "success_title_text"
  kOrderTip,          // "order_tip_text": drawn by the order information panel
  kOrderPanel,        // "info_table": the order information panel's place
  // The home page's blocks that the other pages share.
  kProductImage,   // "product_image"
  kServiceButton,  // "service_button"
};

// A block's "action" values.
inline constexpr std::string_view kOpenUrlAction = "open_url";
inline constexpr std::string_view kActivateAction = "activate";
// Defined once in block_kind.cpp: an inline variable built at start-up is laid out differently
// by the translation units of the i686 build, which the linker reports.
extern const std::vector<std::string_view> kBlockActionNames;

// Everything a block's names (type, render_as, action and, for a few roles, id) say, read once
// by the kind table. Whatever follows the table works on this and never reads a name again.
struct BlockMeaning {
  BlockKind type_kind = BlockKind::kNone;  // the kind of the type name alone (TypeKindOf)
  BlockKind kind = BlockKind::kNone;       // drawn as, off the order page: render_as, else type_kind
  BlockRole role = BlockRole::kNone;
  // What a click on it does when drawn as a button, by its type alone: kSubmit, kOpenLink, an
  // order action, else kPlainButton.
  ClickAction type_action = ClickAction::kPlainButton;
  OrderPanelRole order_panel = OrderPanelRole::kNone;  // applies on the order page only
  bool opens_link = false;     // action "open_url"
  bool activates = false;      // action "activate"
  bool canonical_name = false;  // the type is its kind's own name ("text", not "文本")
  bool loading = false;         // the loading family, or render_as "progress" as written
  bool phone_field = false;     // the id or the type contains "phone": the number to submit
  // The order page shows it for card orders only ("card_content_text", "copy_card_button"), or
  // not for card orders once the details are loaded ("download_button",
  // "copy_download_button"); matched by type or by id.
  bool card_only = false;
  bool download_only = false;
};

BlockMeaning MeaningOf(const LayoutBlock& block);

// What the layout reader fills in for a block that left it out, by its type name and
// `render_as`; the reader applies the sizes and layers, this says which apply.
enum class DefaultSize {
  kNone,
  kProgress,        // the bar with its caption (a loading bar type, or drawn as "progress"), z_index 9000
  kLoadingCaption,  // the loading family's caption line, z_index 9000
  kSizedText,       // plain text and the texts the purchase fills in
};
enum class DefaultLayer {
  kBackground,  // z_index 0
  kPicture,     // z_index 100
  kOther,       // z_index 1000
};
struct BlockDefaults {
  bool hidden = false;       // hidden unless `visible` is given: toasts and the loading family
  DefaultSize size = DefaultSize::kNone;
  bool toast = false;        // lies above the progress bars (z_index 9001)
  DefaultLayer layer = DefaultLayer::kOther;
  bool version_options = false;   // a list that takes the product's version names
  bool service_address = false;   // a link button that takes the service address
  bool product_picture = false;   // takes the product's own picture when `src` is empty
  bool discount_modal = false;    // not a block at all: a discount modal written among them
};

BlockDefaults DefaultsOf(const LayoutBlock& block);

// The kind a drawn block has on its page: `meaning.kind`, except that on the order page every
// block whose order panel role is not kNone gives kNone: the caller draws the order information
// panel for the kPanel block instead of a table.
BlockKind KindOnPage(const BlockMeaning& meaning, bool on_order_page);

// KindOnPage of the block's meaning.
BlockKind BlockKindOf(const LayoutBlock& block, bool on_order_page);

// The `visible_when` condition: a block whose condition mentions
// "show_service_button_non_order" passes only while that product setting is on; any other
// condition text, and an empty one, always passes.
bool PassesVisibleWhen(const LayoutBlock& block, bool show_service_button_non_order);

// `visible` together with the `visible_when` condition.
bool IsShown(const LayoutBlock& block, bool show_service_button_non_order);

// Whether the block's box is big enough to draw: `w` and `h` at least 1, except that a block
// of type "background" is drawn whatever its size.
bool HasDrawableSize(const LayoutBlock& block, const BlockMeaning& meaning);
