/*
 * Pins down how a layout block is interpreted: which kind it is drawn as, what a click on it does,
 * whether the order panel draws it instead, and whether it is shown at all. Blocks are built in
 * memory rather than parsed, so the results depend on the classification rules and on no reader
 * defaults. Most tests walk a table of inputs and expected results, with a trace that names the
 * failing row. The later tests cover visibility, drawable size and the copying of pages.
 */
#include "layout/block_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fields other than the two given keep the values a default-constructed LayoutBlock has, so a test
// that needs an id, an action or a size sets it afterwards.
LayoutBlock Block(const std::string& type, const std::string& render_as = "") {
  LayoutBlock block;
  block.type = type;
  block.render_as = render_as;
  return block;
}

struct KindCase {
  const char* type;
  const char* render_as;
  bool on_order_page;
  BlockKind expected;
};

// A non-empty render_as decides alone, with no way back to the type: "text" with render_as
// "info_table" gives kNone, not kText. The order page check comes before both, since
// "copy_card_button" with render_as "button" is still kNone there.
TEST(LayoutBlockKind, ResolvesTypeThenRenderAsThenNames) {
  const KindCase cases[] = {
      // Canonical names and aliases in the type.
      {"text", "", false, BlockKind::kText},
      {"文本", "", false, BlockKind::kText},
      {"image", "", false, BlockKind::kImage},
      {"图片", "", false, BlockKind::kImage},
      {"产品图片", "", false, BlockKind::kImage},
      {"border", "", false, BlockKind::kBorder},
      {"边框", "", false, BlockKind::kBorder},
      {"background", "", false, BlockKind::kBackground},
      {"背景", "", false, BlockKind::kBackground},
      {"table", "", false, BlockKind::kTable},
      {"表格", "", false, BlockKind::kTable},
      {"button", "", false, BlockKind::kButton},
      {"按钮", "", false, BlockKind::kButton},
      {"input", "", false, BlockKind::kInput},
      {"输入框", "", false, BlockKind::kInput},
      {"dropdown", "", false, BlockKind::kDropdown},
      {"下拉框", "", false, BlockKind::kDropdown},
      {"toast", "", false, BlockKind::kToast},
      {"提示", "", false, BlockKind::kToast},
      {"progress", "", false, BlockKind::kProgress},
      {"进度条", "", false, BlockKind::kProgress},
      // Type names with a role.
      {"version_dropdown", "", false, BlockKind::kDropdown},
      {"select_dropdown", "", false, BlockKind::kDropdown},
      {"phone_input", "", false, BlockKind::kInput},
      {"email_input", "", false, BlockKind::kInput},
      {"submit_button", "", false, BlockKind::kButton},
      {"contact_service", "", false, BlockKind::kButton},
      {"toast_success", "", false, BlockKind::kToast},
      {"加载条", "", false, BlockKind::kProgress},
      {"loading_check", "", false, BlockKind::kProgress},
      {"加载文字", "", false, BlockKind::kText},
      {"card_content_text", "", false, BlockKind::kText},
      {"qrcode_image", "", false, BlockKind::kImage},
      {"payment_method_icon", "", false, BlockKind::kImage},
      {"loading_gif", "", false, BlockKind::kImage},
      {"product_image", "", false, BlockKind::kImage},
      {"自定义边框", "", false, BlockKind::kBorder},
      // Unknown or differently written names are not drawn.
      {"Text", "", false, BlockKind::kNone},
      {"widget", "", false, BlockKind::kNone},
      {"", "", false, BlockKind::kNone},
      {"自定义边框", "", false, BlockKind::kBorder},
      // render_as replaces the type's kind, and must itself be a kind name or alias.
      {"image", "text", false, BlockKind::kText},
      {"widget", "按钮", false, BlockKind::kButton},
      {"text", "product_image", false, BlockKind::kImage},
      {"text", "info_table", false, BlockKind::kNone},
      {"text", "Button", false, BlockKind::kNone},
      {"phone_input", "dropdown", false, BlockKind::kDropdown},
      // The order information panel's blocks.
      {"info_table", "", false, BlockKind::kTable},
      {"info_table", "", true, BlockKind::kNone},
      {"download_button", "", false, BlockKind::kButton},
      {"download_button", "", true, BlockKind::kNone},
      {"copy_card_button", "button", true, BlockKind::kNone},
      {"order_tip_text", "", false, BlockKind::kText},
      {"order_tip_text", "", true, BlockKind::kNone},
      {"service_button", "", true, BlockKind::kButton},
      {"text", "", true, BlockKind::kText},
  };
  for (const KindCase& c : cases) {
    // Starting from a std::string makes each + a concatenation; adding two const char pointers
    // would not compile.
    SCOPED_TRACE(std::string(c.type) + " / " + c.render_as + (c.on_order_page ? " on order" : ""));
    EXPECT_EQ(BlockKindOf(Block(c.type, c.render_as), c.on_order_page), c.expected);
  }
}

// The role is taken from the block without any page flag; BlockKindOf is the one that combines it
// with the page it is asked about.
TEST(LayoutBlockKind, OrderPanelRoles) {
  EXPECT_EQ(MeaningOf(Block("info_table")).order_panel, OrderPanelRole::kPanel);
  // These are the types the panel draws by itself on the order page, so drawing them as ordinary
  // blocks as well would show them twice.
  for (const char* type : {"order_tip_text", "download_button", "copy_download_button", "copy_card_button",
                           "service_button_order", "copy_service_button"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(MeaningOf(Block(type)).order_panel, OrderPanelRole::kDrawnByPanel);
  }
  // The match is on the whole name and its exact case: "service_button" is not
  // "service_button_order", and "Info_Table" is not "info_table".
  for (const char* type : {"service_button", "table", "Info_Table", "text"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(MeaningOf(Block(type)).order_panel, OrderPanelRole::kNone);
  }
}

TEST(LayoutBlockKind, ButtonActionsComeFromTheTypeAlone) {
  const struct {
    const char* type;
    ClickAction action;
  } cases[] = {
      {"button", ClickAction::kPlainButton},
      {"按钮", ClickAction::kPlainButton},
      {"text", ClickAction::kPlainButton},  // drawn as a button through render_as: a plain one
      {"activate_button", ClickAction::kSubmit},
      {"submit_button", ClickAction::kSubmit},
      {"service_button", ClickAction::kOpenLink},
      {"contact_service", ClickAction::kOpenLink},
      {"download_button", ClickAction::kDownload},
      {"service_button_order", ClickAction::kServiceOpen},
      {"copy_service_button", ClickAction::kCopyService},
      {"copy_download_button", ClickAction::kCopyDownload},
      {"copy_card_button", ClickAction::kCopyCard},
  };
  for (const auto& c : cases) {
    // With render_as "text" on each row, an action derived from the drawn kind would come out the
    // same everywhere; the differing results show that only the type is consulted.
    const BlockMeaning meaning = MeaningOf(Block(c.type, "text"));
    EXPECT_EQ(meaning.type_action, c.action) << c.type;
    // The order page's button types are the ones the order panel draws there.
    EXPECT_EQ(meaning.order_panel == OrderPanelRole::kDrawnByPanel, IsOrderAction(c.action)) << c.type;
  }
}

// The canonical flag holds for the plain English names only: "text" has it, while its alias "文本"
// and the role name "product_image" do not. Ids and actions are compared with case, so "Phone" is
// no phone field and "Activate" does not activate.
TEST(LayoutBlockKind, MeaningFlags) {
  struct Case {
    const char* type;
    const char* render_as;
    const char* id;
    const char* action;
    // The flags stand in the order of the checks at the end of the loop, so a new one has to be
    // added at the same place in the rows.
    bool canonical, loading, phone, card_only, download_only, opens_link, activates;
  };
  const Case cases[] = {
      {"text", "", "", "", true, false, false, false, false, false, false},
      {"文本", "", "", "", false, false, false, false, false, false, false},
      {"background", "", "", "", true, false, false, false, false, false, false},
      {"背景", "", "", "", false, false, false, false, false, false, false},
      {"product_image", "", "", "", false, false, false, false, false, false, false},
      // The loading family by type, or drawn as "progress" by its own name only.
      {"loading_text", "", "", "", false, true, false, false, false, false, false},
      {"加载条", "", "", "", false, true, false, false, false, false, false},
      {"text", "progress", "", "", true, true, false, false, false, false, false},
      {"text", "进度条", "", "", true, false, false, false, false, false, false},
      {"progress", "", "", "", true, false, false, false, false, false, false},
      // The phone number is the input whose id or type says so.
      {"phone_input", "", "", "", false, false, true, false, false, false, false},
      {"input", "", "buyer_phone", "", true, false, true, false, false, false, false},
      {"my_phone_box", "input", "", "", false, false, true, false, false, false, false},
      {"input", "", "Phone", "", true, false, false, false, false, false, false},
      // The order page's card and download blocks, by type or by id.
      {"card_content_text", "", "", "", false, false, false, true, false, false, false},
      {"text", "", "copy_card_button", "", true, false, false, true, false, false, false},
      {"copy_download_button", "", "", "", false, false, false, false, true, false, false},
      {"image", "", "download_button", "", true, false, false, false, true, false, false},
      {"text", "", "card_content_text", "", true, false, false, true, false, false, false},
      // The block's own action.
      {"button", "", "", "open_url", true, false, false, false, false, true, false},
      {"button", "", "", "activate", true, false, false, false, false, false, true},
      {"button", "", "", "Activate", true, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.render_as + " / " + c.id + " / " + c.action);
    LayoutBlock block = Block(c.type, c.render_as);
    block.id = c.id;
    block.action = c.action;
    const BlockMeaning meaning = MeaningOf(block);
    EXPECT_EQ(meaning.canonical_name, c.canonical);
    EXPECT_EQ(meaning.loading, c.loading);
    EXPECT_EQ(meaning.phone_field, c.phone);
    EXPECT_EQ(meaning.card_only, c.card_only);
    EXPECT_EQ(meaning.download_only, c.download_only);
    EXPECT_EQ(meaning.opens_link, c.opens_link);
    EXPECT_EQ(meaning.activates, c.activates);
  }
}

// Each kind's name must lead back to the same kind, which fails if a kind is added to one
// direction of the mapping only.
TEST(LayoutBlockKind, NamesRoundTrip) {
  const BlockKind kinds[] = {BlockKind::kText,       BlockKind::kImage,    BlockKind::kBorder,
                             BlockKind::kBackground, BlockKind::kTable,    BlockKind::kButton,
                             BlockKind::kInput,      BlockKind::kDropdown, BlockKind::kToast,
                             BlockKind::kProgress};
  for (BlockKind kind : kinds) EXPECT_EQ(BlockKindFromName(BlockKindName(kind)), kind);
  // The empty name also resolves to kNone as a type, so a block without a type is not drawn.
  EXPECT_EQ(BlockKindName(BlockKind::kNone), "");
}

struct VisibleWhenCase {
  const char* condition;
  // State of the service button switch handed to the check, not a field of the block.
  bool setting;
  bool passes;
};

// Conditions are not evaluated as expressions. One that mentions show_service_button_non_order
// follows the setting, even inside "page != order && ..."; the others here, such as "logged_in" or
// the upper-case spelling, pass with the setting off.
TEST(LayoutBlockKind, VisibleWhenOnlyKnowsTheServiceButtonSetting) {
  const VisibleWhenCase cases[] = {
      {"", false, true},
      {"", true, true},
      {"show_service_button_non_order", false, false},
      {"show_service_button_non_order", true, true},
      {"page != order && show_service_button_non_order", false, false},
      {"logged_in", false, true},
      {"SHOW_SERVICE_BUTTON_NON_ORDER", false, true},
  };
  for (const VisibleWhenCase& c : cases) {
    SCOPED_TRACE(std::string(c.condition) + (c.setting ? " on" : " off"));
    LayoutBlock block = Block("service_button");
    block.visible_when = c.condition;
    EXPECT_EQ(PassesVisibleWhen(block, c.setting), c.passes);
    // While the block's own visible flag is left at its default, the condition alone decides.
    EXPECT_EQ(IsShown(block, c.setting), c.passes);
    // The flag and the condition must both allow the block, so clearing the flag hides it even
    // where the condition passes.
    block.visible = false;
    EXPECT_FALSE(IsShown(block, c.setting));
  }
}

// Both sides must be positive for other blocks: 0 x 20 is refused and 1 x 1 accepted. The
// exemption hangs on the canonical name, so "背景" without a size is refused although it is of the
// same kind as "background".
TEST(LayoutBlockKind, OnlyBackgroundsDrawWithoutASize) {
  LayoutBlock background = Block("background");
  EXPECT_TRUE(HasDrawableSize(background, MeaningOf(background)));
  LayoutBlock alias = Block("背景");
  EXPECT_FALSE(HasDrawableSize(alias, MeaningOf(alias)));
  LayoutBlock text = Block("text");
  text.h = 20;
  EXPECT_FALSE(HasDrawableSize(text, MeaningOf(text)));
  text.w = 1;
  text.h = 1;
  EXPECT_TRUE(HasDrawableSize(text, MeaningOf(text)));
}

// Changing and growing the copy's list must leave the source at A, B, C; this would break if
// blocks shared their option storage.
TEST(LayoutBlockKind, CopiesOwnTheirOptions) {
  LayoutPage page;
  page.blocks.emplace_back().options = {"A", "B", "C"};
  LayoutPage copy = page;
  copy.blocks[0].options[1] = "changed";
  copy.blocks[0].options.push_back("D");
  // The outer parentheses keep the commas of the braced list from being taken as macro argument
  // separators.
  EXPECT_EQ(page.blocks[0].options, (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
