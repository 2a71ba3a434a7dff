/*
 * Checks how a layout block and a page are resolved into what the renderer needs: the kind to
 * draw, the role, the click target, the picture source, the colours and the starting text. A large
 * table of type, `render_as` and page drives the main test, and a second test compares that table
 * with the list of known names so that it stays complete. Payloads, pictures and colours have
 * tests of their own, because they depend on block fields the table does not vary. Each test
 * builds a block, resolves it and reads the result, with no surface involved.
 */
#include "render/resolved_block.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gfx/colors.h"
#include "images/runtime_pictures.h"

namespace {

// The id and the address are fixed and different, so a payload shows which of the two a target
// took. No `action` is set, which leaves the click to the type, `render_as` and the page.
LayoutBlock Block(const std::string& type, const std::string& render_as = "") {
  LayoutBlock block;
  block.type = type;
  block.render_as = render_as;
  block.id = "the_id";
  block.action_url = "https://example.test/help";
  return block;
}

// No target: the block is drawn only.
constexpr std::optional<ClickAction> kNoTarget = std::nullopt;

// One expected result for a combination of type, `render_as` and page. The role follows the type
// and the drawing follows `render_as`: "phone_input" drawn as "dropdown" keeps its phone role but
// toggles a dropdown when clicked.
struct Row {
  const char* type;
  // Empty leaves the drawing to the type. A name given here wins even over an unknown type, so
  // "widget" with "输入框" is an input; the order page's own buttons stay undrawn on that page
  // regardless.
  const char* render_as;
  // The page can change both kind and action. "order_no_text" copies on the order page and is
  // plain text on the scan page, while "order_tip_text" is drawn on the scan page and not on the
  // order page.
  Page page;
  BlockKind kind;  // as drawn on `page`
  BlockRole role;
  // A target does not require a drawn block: the order page's own buttons have no kind there and
  // still record one. The other undrawn rows record none.
  std::optional<ClickAction> action;  // of the target it records
};

// Every kind name, every alias and every type with a role of its own, and `render_as` over them.
const Row kRows[] = {
    // Canonical names and aliases.
    {"text", "", Page::kHome, BlockKind::kText, BlockRole::kNone, kNoTarget},
    {"文本", "", Page::kHome, BlockKind::kText, BlockRole::kNone, kNoTarget},
    {"image", "", Page::kHome, BlockKind::kImage, BlockRole::kNone, kNoTarget},
    {"图片", "", Page::kHome, BlockKind::kImage, BlockRole::kNone, kNoTarget},
    {"product_image", "", Page::kHome, BlockKind::kImage, BlockRole::kProductImage, kNoTarget},
    {"产品图片", "", Page::kHome, BlockKind::kImage, BlockRole::kNone, kNoTarget},
    {"border", "", Page::kHome, BlockKind::kBorder, BlockRole::kNone, kNoTarget},
    {"边框", "", Page::kHome, BlockKind::kBorder, BlockRole::kNone, kNoTarget},
    {"background", "", Page::kHome, BlockKind::kBackground, BlockRole::kNone, kNoTarget},
    {"背景", "", Page::kHome, BlockKind::kBackground, BlockRole::kNone, kNoTarget},
    {"table", "", Page::kHome, BlockKind::kTable, BlockRole::kNone, kNoTarget},
    {"表格", "", Page::kHome, BlockKind::kTable, BlockRole::kNone, kNoTarget},
    {"button", "", Page::kHome, BlockKind::kButton, BlockRole::kNone, ClickAction::kPlainButton},
    {"按钮", "", Page::kScan, BlockKind::kButton, BlockRole::kNone, ClickAction::kBackHome},
    {"input", "", Page::kHome, BlockKind::kInput, BlockRole::kNone, ClickAction::kFocusInput},
    {"输入框", "", Page::kHome, BlockKind::kInput, BlockRole::kNone, ClickAction::kFocusInput},
    {"dropdown", "", Page::kHome, BlockKind::kDropdown, BlockRole::kNone, ClickAction::kToggleDropdown},
    {"下拉框", "", Page::kHome, BlockKind::kDropdown, BlockRole::kNone, ClickAction::kToggleDropdown},
    {"toast", "", Page::kHome, BlockKind::kToast, BlockRole::kNone, kNoTarget},
    {"提示", "", Page::kHome, BlockKind::kToast, BlockRole::kNone, kNoTarget},
    {"progress", "", Page::kHome, BlockKind::kProgress, BlockRole::kNone, kNoTarget},
    {"进度条", "", Page::kHome, BlockKind::kProgress, BlockRole::kNone, kNoTarget},
    // Types with a role of their own.
    {"version_dropdown", "", Page::kHome, BlockKind::kDropdown, BlockRole::kNone, ClickAction::kToggleDropdown},
    {"select_dropdown", "", Page::kHome, BlockKind::kDropdown, BlockRole::kNone, ClickAction::kToggleDropdown},
    {"phone_input", "", Page::kHome, BlockKind::kInput, BlockRole::kPhoneInput, ClickAction::kFocusInput},
    {"text_input", "", Page::kHome, BlockKind::kInput, BlockRole::kNone, ClickAction::kFocusInput},
    {"email_input", "", Page::kHome, BlockKind::kInput, BlockRole::kNone, ClickAction::kFocusInput},
    {"activate_button", "", Page::kHome, BlockKind::kButton, BlockRole::kNone, ClickAction::kSubmit},
    {"submit_button", "", Page::kHome, BlockKind::kButton, BlockRole::kNone, ClickAction::kSubmit},
    {"submit_button", "", Page::kScan, BlockKind::kButton, BlockRole::kNone, ClickAction::kSubmit},
    {"service_button", "", Page::kHome, BlockKind::kButton, BlockRole::kServiceButton, ClickAction::kOpenLink},
    {"service_button", "", Page::kOrder, BlockKind::kButton, BlockRole::kServiceButton, ClickAction::kOpenLink},
    {"contact_service", "", Page::kScan, BlockKind::kButton, BlockRole::kNone, ClickAction::kOpenLink},
    {"toast_phone_error", "", Page::kHome, BlockKind::kToast, BlockRole::kPhoneErrorToast, kNoTarget},
    {"toast_no_auth", "", Page::kHome, BlockKind::kToast, BlockRole::kNoAuthToast, kNoTarget},
    {"toast_success", "", Page::kHome, BlockKind::kToast, BlockRole::kNone, kNoTarget},
    {"loading_check", "", Page::kHome, BlockKind::kProgress, BlockRole::kLoading, kNoTarget},
    {"loading_bar", "", Page::kHome, BlockKind::kProgress, BlockRole::kLoading, kNoTarget},
    {"loading_box", "", Page::kHome, BlockKind::kProgress, BlockRole::kLoading, kNoTarget},
    {"progress_bar", "", Page::kHome, BlockKind::kProgress, BlockRole::kLoading, kNoTarget},
    {"加载条", "", Page::kHome, BlockKind::kProgress, BlockRole::kLoading, kNoTarget},
    {"加载提示", "", Page::kHome, BlockKind::kProgress, BlockRole::kLoading, kNoTarget},
    {"加载文字", "", Page::kHome, BlockKind::kText, BlockRole::kLoading, kNoTarget},
    {"loading_text", "", Page::kHome, BlockKind::kText, BlockRole::kLoading, kNoTarget},
    {"service_content_text", "", Page::kScan, BlockKind::kText, BlockRole::kServiceContentText, kNoTarget},
    {"install_guide_text", "", Page::kScan, BlockKind::kText, BlockRole::kInstallGuideText, kNoTarget},
    {"version_price_text", "", Page::kScan, BlockKind::kText, BlockRole::kPriceText, kNoTarget},
    {"version_name_text", "", Page::kScan, BlockKind::kText, BlockRole::kVersionNameText, kNoTarget},
    {"payment_method_text", "", Page::kScan, BlockKind::kText, BlockRole::kPayMethodText, kNoTarget},
    {"order_no_text", "", Page::kOrder, BlockKind::kText, BlockRole::kOrderNoText, ClickAction::kCopyOrderNo},
    {"order_no_text", "", Page::kScan, BlockKind::kText, BlockRole::kOrderNoText, kNoTarget},
    {"phone_text", "", Page::kOrder, BlockKind::kText, BlockRole::kPhoneText, ClickAction::kCopyPhone},
    {"phone_text", "button", Page::kOrder, BlockKind::kButton, BlockRole::kPhoneText, ClickAction::kPlainButton},
    {"success_title_text", "", Page::kOrder, BlockKind::kText, BlockRole::kSuccessTitleText, kNoTarget},
    {"version_info_text", "", Page::kOrder, BlockKind::kText, BlockRole::kVersionInfoText, kNoTarget},
    {"card_content_text", "", Page::kOrder, BlockKind::kText, BlockRole::kCardText, kNoTarget},
    {"order_tip_text", "", Page::kScan, BlockKind::kText, BlockRole::kOrderTip, kNoTarget},
    {"order_tip_text", "", Page::kOrder, BlockKind::kNone, BlockRole::kOrderTip, kNoTarget},
    {"qrcode_image", "", Page::kScan, BlockKind::kImage, BlockRole::kQrCode, kNoTarget},
    {"payment_method_icon", "", Page::kScan, BlockKind::kImage, BlockRole::kPayMethods, kNoTarget},
    {"payment_method_icon", "button", Page::kScan, BlockKind::kButton, BlockRole::kPayMethods, kNoTarget},
    {"payment_method_icon", "text", Page::kOrder, BlockKind::kText, BlockRole::kPayMethods, kNoTarget},
    {"payment_icon", "", Page::kOrder, BlockKind::kImage, BlockRole::kSuccessMark, kNoTarget},
    {"loading_gif", "", Page::kScan, BlockKind::kImage, BlockRole::kSpinner, kNoTarget},
    {"自定义边框", "", Page::kHome, BlockKind::kBorder, BlockRole::kNone, kNoTarget},
    {"info_table", "", Page::kHome, BlockKind::kTable, BlockRole::kOrderPanel, kNoTarget},
    {"info_table", "", Page::kOrder, BlockKind::kNone, BlockRole::kOrderPanel, kNoTarget},
    // The order page's own buttons: their order action there, drawn or not, whatever `render_as` says.
    {"download_button", "", Page::kOrder, BlockKind::kNone, BlockRole::kNone, ClickAction::kDownload},
    {"copy_download_button", "", Page::kOrder, BlockKind::kNone, BlockRole::kNone, ClickAction::kCopyDownload},
    {"copy_card_button", "text", Page::kOrder, BlockKind::kNone, BlockRole::kNone, ClickAction::kCopyCard},
    {"service_button_order", "", Page::kOrder, BlockKind::kNone, BlockRole::kNone, ClickAction::kServiceOpen},
    {"copy_service_button", "", Page::kOrder, BlockKind::kNone, BlockRole::kNone, ClickAction::kCopyService},
    // Elsewhere they are buttons without anything to do.
    {"download_button", "", Page::kScan, BlockKind::kButton, BlockRole::kNone, ClickAction::kPlainButton},
    {"copy_card_button", "", Page::kHome, BlockKind::kButton, BlockRole::kNone, ClickAction::kPlainButton},
    // `render_as` decides how a block is drawn, and with it whether it is clicked.
    {"image", "text", Page::kHome, BlockKind::kText, BlockRole::kNone, kNoTarget},
    {"text", "按钮", Page::kScan, BlockKind::kButton, BlockRole::kNone, ClickAction::kBackHome},
    {"widget", "输入框", Page::kHome, BlockKind::kInput, BlockRole::kNone, ClickAction::kFocusInput},
    {"submit_button", "text", Page::kHome, BlockKind::kText, BlockRole::kNone, kNoTarget},
    {"phone_input", "dropdown", Page::kHome, BlockKind::kDropdown, BlockRole::kPhoneInput, ClickAction::kToggleDropdown},
    {"text", "product_image", Page::kHome, BlockKind::kImage, BlockRole::kNone, kNoTarget},
    {"text", "info_table", Page::kHome, BlockKind::kNone, BlockRole::kNone, kNoTarget},
    {"service_button", "progress", Page::kHome, BlockKind::kProgress, BlockRole::kServiceButton, kNoTarget},
    // Unknown or differently written names are not drawn.
    {"Text", "", Page::kHome, BlockKind::kNone, BlockRole::kNone, kNoTarget},
    {"widget", "", Page::kScan, BlockKind::kNone, BlockRole::kNone, kNoTarget},
    {"", "", Page::kHome, BlockKind::kNone, BlockRole::kNone, kNoTarget},
};

// Each row is resolved on its own, so the order of the rows does not matter.
TEST(RenderResolvedBlock, EveryNameResolvesToItsKindRoleAndTarget) {
  for (const Row& row : kRows) {
    // Puts type, `render_as` and page number into the failure message, since the checks in the
    // loop would otherwise not tell which row failed.
    SCOPED_TRACE(testing::Message() << row.type << " / " << row.render_as << " on page "
                                    << static_cast<int>(row.page));
    const ResolvedBlock resolved = ResolveBlock(Block(row.type, row.render_as), row.page);
    EXPECT_EQ(resolved.kind, row.kind);
    EXPECT_EQ(resolved.meaning.role, row.role);
    // Both sides must agree on having a target before the action is read, because dereferencing an
    // empty optional is undefined. A mismatch ends the whole test, so later rows are not checked
    // in that run.
    ASSERT_EQ(resolved.target.has_value(), row.action.has_value());
    if (row.action) {
      EXPECT_EQ(resolved.target->action, *row.action);
    }
    // The flag needs both the page and the role. "info_table" on the order page has no kind but
    // sets it; on the home page the same type is drawn as an ordinary table and leaves it unset.
    EXPECT_EQ(resolved.order_panel, row.page == Page::kOrder && row.role == BlockRole::kOrderPanel);
  }
}

// A name added to the kind table needs its row above.
TEST(RenderResolvedBlock, TheTableCoversEveryName) {
  for (std::string_view name : TypeNames()) {
    bool covered = false;
    // Only the type column counts; a name that appears just under `render_as` is not covered. The
    // comparison is by content, because one side is a string view.
    for (const Row& row : kRows) covered = covered || row.type == name;
    // A missing name does not stop the loop, so one run lists every name that still needs a row.
    EXPECT_TRUE(covered) << name;
  }
}

// The targets are dereferenced without a check, which relies on these blocks having one. A block
// that stops being clickable would break this test badly, so look at the result of the table test
// first.
TEST(RenderResolvedBlock, TargetPayloads) {
  // A link names its address; the other buttons, inputs and dropdowns their block.
  EXPECT_EQ(ResolveBlock(Block("service_button"), Page::kHome).target->payload, "https://example.test/help");
  EXPECT_EQ(ResolveBlock(Block("submit_button"), Page::kHome).target->payload, "the_id");
  // The payload is filled in even though this button is not drawn on the order page.
  EXPECT_EQ(ResolveBlock(Block("download_button"), Page::kOrder).target->payload, "the_id");
  EXPECT_EQ(ResolveBlock(Block("dropdown"), Page::kHome).target->payload, "the_id");
  // The block's `action` field overrides what the page would give: a plain button on the scan page
  // goes back home, but with "open_url" it opens a link.
  LayoutBlock open_url = Block("button");
  open_url.action = "open_url";
  EXPECT_EQ(ResolveBlock(open_url, Page::kScan).target->action, ClickAction::kOpenLink);
  // The same override on the home page, where a button without an action does nothing of its own.
  // The alias is used so that the field is seen to work for both spellings of the type.
  LayoutBlock activate = Block("按钮");
  activate.action = "activate";
  EXPECT_EQ(ResolveBlock(activate, Page::kHome).target->action, ClickAction::kSubmit);
  // Inputs and the copy texts without an id go by their type.
  LayoutBlock nameless = Block("phone_input");
  nameless.id.clear();
  EXPECT_EQ(ResolveBlock(nameless, Page::kHome).target->payload, "phone_input");
  // The id is still empty from above, so the payload has to come from the new type. The order page
  // matters here, because on the scan page this text records no target.
  nameless.type = "order_no_text";
  EXPECT_EQ(ResolveBlock(nameless, Page::kOrder).target->payload, "order_no_text");
}

// Expected picture for a type, its `src`, the page and whether a QR code exists. `name` is empty
// where the source alone says what to draw, as for the spinner.
struct PictureRow {
  const char* type;
  const char* src;
  Page page;
  bool qr_available;
  PictureSource source;
  const char* name;
};

// Page rules come before the reading of `src`. On the scan page "qrcode" means the runtime code,
// or no picture while there is none; it does not fall back to a file. On the home page the same
// word is a file name, even with a code available. On the order page "payment_icon" takes the
// embedded picture for an empty `src` and for two spellings of "dui.png", and a file for
// "mark.png".
TEST(RenderResolvedBlock, PictureSources) {
  const std::string qr(kRuntimeQrPicture);
  const PictureRow rows[] = {
      {"image", "", Page::kHome, false, PictureSource::kNone, ""},
      {"image", "qrcode_runtime", Page::kHome, false, PictureSource::kRuntimeQr, "qrcode_runtime"},
      {"image", "__spinner__", Page::kHome, false, PictureSource::kSpinner, ""},
      {"image", "dui_png", Page::kHome, false, PictureSource::kEmbedded, "dui_png"},
      {"background", "https://cdn.example.test/a.png", Page::kHome, false, PictureSource::kAddress,
       "https://cdn.example.test/a.png"},
      {"image", "poster.png", Page::kScan, true, PictureSource::kFile, "poster.png"},
      // The scan page's QR code, while there is one.
      {"image", "qrcode", Page::kScan, true, PictureSource::kRuntimeQr, "qrcode_runtime"},
      {"background", "qrcode", Page::kScan, false, PictureSource::kNone, ""},
      {"qrcode_image", "", Page::kScan, true, PictureSource::kRuntimeQr, "qrcode_runtime"},
      {"qrcode_image", "", Page::kScan, false, PictureSource::kNone, ""},
      {"qrcode_image", "poster.png", Page::kScan, true, PictureSource::kFile, "poster.png"},
      {"image", "qrcode", Page::kHome, true, PictureSource::kFile, "qrcode"},
      // The spinner and the selector whatever they name; elsewhere as written.
      {"loading_gif", "poster.png", Page::kScan, true, PictureSource::kSpinner, ""},
      {"loading_gif", "poster.png", Page::kHome, false, PictureSource::kFile, "poster.png"},
      {"payment_method_icon", "qrcode", Page::kScan, true, PictureSource::kNone, ""},
      // The order page's success mark.
      {"payment_icon", "", Page::kOrder, false, PictureSource::kEmbedded, "dui_png"},
      {"payment_icon", "dui.png", Page::kOrder, false, PictureSource::kEmbedded, "dui_png"},
      {"payment_icon", "/dui.png", Page::kOrder, false, PictureSource::kEmbedded, "dui_png"},
      {"payment_icon", "mark.png", Page::kOrder, false, PictureSource::kFile, "mark.png"},
      {"payment_icon", "dui.png", Page::kScan, false, PictureSource::kFile, "dui.png"},
  };
  for (const PictureRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.type << " / " << row.src << " on page " << static_cast<int>(row.page));
    LayoutBlock block = Block(row.type);
    block.src = row.src;
    // Availability is passed in by the caller, so the rows can show both outcomes for one block.
    const ResolvedBlock resolved = ResolveBlock(block, row.page, row.qr_available);
    EXPECT_EQ(resolved.picture.source, row.source);
    EXPECT_EQ(resolved.picture.name, row.name);
  }
}

// Reading a colour once and applying the opacity later must give the same colour as parsing the
// text with that opacity. The malformed texts are included because they must agree as well, not
// only the readable ones.
TEST(RenderResolvedBlock, ColoursReadOnceDrawAsTheirTextsDo) {
  const char* texts[] = {"#1890ff", "#FFF", "#12", "#zz00ff", "1890ff", "red", ""};
  // Covers both ends of the percentage, a value between them and one above 100, which both paths
  // have to treat alike.
  const int32_t opacities[] = {100, 25, 0, 150};
  for (const char* text : texts) {
    const BlockColor color = ReadBlockColor(text);
    // Given means that the text is not empty, not that it could be read: "red" counts as given.
    EXPECT_EQ(color.given, *text != '\0') << text;
    for (int32_t opacity : opacities) {
      EXPECT_EQ(ColorAt(color, opacity), ParseHexColor(text, opacity)) << text << " at " << opacity;
    }
  }
  // The fallback replaces only an absent colour. A text that is present but unreadable, such as
  // "red", becomes opaque black instead of the grey.
  const Color fallback{0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(ColorOr(ReadBlockColor(""), fallback), fallback);
  EXPECT_EQ(ColorOr(ReadBlockColor("#ff0000"), fallback), (Color{1, 0, 0, 1}));
  EXPECT_EQ(ColorOr(ReadBlockColor("red"), fallback), (Color{0, 0, 0, 1}));

  // All ten texts differ, so two fields swapped while resolving show up as a wrong colour.
  LayoutBlock block = Block("text");
  block.bg = "#102030";
  block.color = "#ffffff";
  block.border = "#ff0000";
  block.border_color = "#00ff00";
  block.header_bg = "#0000ff";
  block.header_color = "#010101";
  block.cell_color = "#020202";
  block.progress_bg = "#030303";
  block.progress_color = "#040404";
  block.option_bg = "#050505";
  const BlockColors colors = ResolveBlock(block, Page::kHome).colors;
  // Pairs each resolved colour with the text it was read from. The pointers refer to the two
  // locals above, which outlive the loop; a new colour field needs its own pair here.
  const std::pair<const BlockColor*, const std::string*> fields[] = {
      {&colors.bg, &block.bg},
      {&colors.color, &block.color},
      {&colors.border, &block.border},
      {&colors.border_color, &block.border_color},
      {&colors.header_bg, &block.header_bg},
      {&colors.header_color, &block.header_color},
      {&colors.cell_color, &block.cell_color},
      {&colors.progress_bg, &block.progress_bg},
      {&colors.progress_color, &block.progress_color},
      {&colors.option_bg, &block.option_bg},
  };
  // An opacity of 40 makes the alpha part of the comparison, so a colour that ignored it would
  // fail.
  for (const auto& [color, text] : fields) EXPECT_EQ(ColorAt(*color, 40), ParseHexColor(*text, 40)) << *text;
}

// Resolving does not fill in placeholders: "{{order_no}}" is still in the text afterwards, even on
// the order page. The block's own content stays unchanged too, so the pattern remains available.
TEST(RenderResolvedBlock, TextStartsAsTheContent) {
  LayoutBlock block = Block("text");
  block.content = "订单号：{{order_no}}";
  const ResolvedBlock resolved = ResolveBlock(block, Page::kOrder);
  EXPECT_EQ(resolved.text, block.content);
  EXPECT_EQ(resolved.block.content, block.content);
}

}  // namespace
