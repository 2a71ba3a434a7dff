#include "layout/block_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    SCOPED_TRACE(std::string(c.type) + " / " + c.render_as + (c.on_order_page ? " on order" : ""));
    EXPECT_EQ(BlockKindOf(Block(c.type, c.render_as), c.on_order_page), c.expected);
  }
}

TEST(LayoutBlockKind, OrderPanelRoles) {
  EXPECT_EQ(OrderPanelRoleOf(Block("info_table")), OrderPanelRole::kPanel);
  for (const char* type : {"order_tip_text", "download_button", "copy_download_button", "copy_card_button",
                           "service_button_order", "copy_service_button"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(OrderPanelRoleOf(Block(type)), OrderPanelRole::kDrawnByPanel);
  }
  for (const char* type : {"service_button", "table", "Info_Table", "text"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(OrderPanelRoleOf(Block(type)), OrderPanelRole::kNone);
  }
}

TEST(LayoutBlockKind, ButtonRolesComeFromTheTypeAlone) {
  const struct {
    const char* type;
    ButtonRole role;
    bool order_page;
  } cases[] = {
      {"button", ButtonRole::kPlain, false},
      {"按钮", ButtonRole::kPlain, false},
      {"text", ButtonRole::kPlain, false},  // drawn as a button through render_as: a plain one
      {"activate_button", ButtonRole::kSubmit, false},
      {"submit_button", ButtonRole::kSubmit, false},
      {"service_button", ButtonRole::kOpenLink, false},
      {"contact_service", ButtonRole::kOpenLink, false},
      {"download_button", ButtonRole::kDownload, true},
      {"service_button_order", ButtonRole::kServiceOpen, true},
      {"copy_service_button", ButtonRole::kCopyService, true},
      {"copy_download_button", ButtonRole::kCopyDownload, true},
      {"copy_card_button", ButtonRole::kCopyCard, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonRoleOf(c.type), c.role) << c.type;
    EXPECT_EQ(IsOrderPageRole(ButtonRoleOf(c.type)), c.order_page) << c.type;
    // The order page's button types are the ones the order panel draws there.
    EXPECT_EQ(OrderPanelRoleOf(Block(c.type)) == OrderPanelRole::kDrawnByPanel, c.order_page) << c.type;
  }
}

TEST(LayoutBlockKind, NamesRoundTrip) {
  const BlockKind kinds[] = {BlockKind::kText,       BlockKind::kImage,    BlockKind::kBorder,
                             BlockKind::kBackground, BlockKind::kTable,    BlockKind::kButton,
                             BlockKind::kInput,      BlockKind::kDropdown, BlockKind::kToast,
                             BlockKind::kProgress};
  for (BlockKind kind : kinds) EXPECT_EQ(BlockKindFromName(BlockKindName(kind)), kind);
  EXPECT_EQ(BlockKindName(BlockKind::kNone), "");
}

TEST(LayoutBlockKind, DrawingOrderIsStableByZIndex) {
  LayoutPage page;
  const std::pair<const char*, int32_t> blocks[] = {{"a", 10}, {"b", 5}, {"c", 10},
                                                    {"d", -1}, {"e", 5}, {"f", 0}};
  for (const auto& [id, z] : blocks) {
    LayoutBlock& block = page.blocks.emplace_back();
    block.id = id;
    block.z_index = z;
  }
  const std::vector<const LayoutBlock*> order = DrawingOrderOf(page.blocks);
  std::string ids;
  for (const LayoutBlock* block : order) ids += block->id;
  EXPECT_EQ(ids, "dfbeac");
  EXPECT_EQ(order[0], &page.blocks[3]);  // pointers into the page, not copies
  std::string listed;
  for (const LayoutBlock& block : page.blocks) listed += block.id;
  EXPECT_EQ(listed, "abcdef");  // the page itself keeps its order
}

// Long runs of equal values are where a sort that is not stable gives itself away.
TEST(LayoutBlockKind, DrawingOrderKeepsLongRunsInListOrder) {
  std::vector<LayoutBlock> blocks(300);
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].z_index = static_cast<int32_t>((i * 7) % 3);
    blocks[i].x = static_cast<int32_t>(i);
  }
  const std::vector<const LayoutBlock*> order = DrawingOrderOf(blocks);
  ASSERT_EQ(order.size(), blocks.size());
  for (size_t i = 1; i < order.size(); ++i) {
    ASSERT_LE(order[i - 1]->z_index, order[i]->z_index);
    if (order[i - 1]->z_index == order[i]->z_index) {
      ASSERT_LT(order[i - 1]->x, order[i]->x);
    }
  }
}

struct VisibleWhenCase {
  const char* condition;
  bool setting;
  bool passes;
};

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
    EXPECT_EQ(IsShown(block, c.setting), c.passes);
    block.visible = false;
    EXPECT_FALSE(IsShown(block, c.setting));
  }
}

TEST(LayoutBlockKind, OnlyBackgroundsDrawWithoutASize) {
  LayoutBlock background = Block("background");
  EXPECT_TRUE(HasDrawableSize(background));
  LayoutBlock alias = Block("背景");
  EXPECT_FALSE(HasDrawableSize(alias));
  LayoutBlock text = Block("text");
  text.h = 20;
  EXPECT_FALSE(HasDrawableSize(text));
  text.w = 1;
  text.h = 1;
  EXPECT_TRUE(HasDrawableSize(text));
}

TEST(LayoutBlockKind, CopiesOwnTheirOptions) {
  LayoutPage page;
  page.blocks.emplace_back().options = {"A", "B", "C"};
  LayoutPage copy = page;
  copy.blocks[0].options[1] = "changed";
  copy.blocks[0].options.push_back("D");
  EXPECT_EQ(page.blocks[0].options, (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
