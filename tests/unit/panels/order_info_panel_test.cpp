/*
 * Checks the order page's info table: five rows holding captions, the version name, a tip, four
 * buttons and an optional card text. A test changes the block, the order page's blocks or the
 * inputs, calls Draw, and reads the recorded commands together with the click targets that were
 * added. Geometry runs from the outside in: the block fixes the rows, the first column fixes the
 * divider, and the space to its right places the two upper buttons. Free functions for button
 * style, actions, card text and session input are tested on their own as well.
 */
#include "panels/order_info_panel.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gfx/colors.h"
#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

// In the order the buttons are drawn, which is also the order their click targets are added. Tests
// index both lists by the same number.
const ClickAction kActions[4] = {ClickAction::kDownload, ClickAction::kServiceOpen, ClickAction::kCopyService,
                                 ClickAction::kCopyDownload};

// An "info_table" block of 600 x 300 at (100, 100) with rows of 50 and a first column of 200:
// the panel's rows start at 125 (175, 225, 275, 325, 375); the divider is at 300, the right edge at 700.
class PanelsOrderInfo : public ::testing::Test {
 protected:
  PanelsOrderInfo() {
    block.type = "info_table";
    block.x = 100;
    block.y = 100;
    block.w = 600;
    block.h = 300;
    block.row_height = 50;
    block.col_width = 200;
    block.header_text1 = "版本";
    block.header_text2 = "操作";
    inputs.selected_version_name = "专业版";
    inputs.service_url = "https://kf.example.com";
    // An entry from earlier drawing, which the panel has to leave in place at index 0. The panel's
    // own targets therefore start at index 1.
    AddTarget(regions, RectF{1, 2, 3, 4}, ClickAction::kPayChannel, "keep");  // drawn before the panel
  }

  // Resolves the blocks anew on each call, so a test may change block, order_page or inputs and
  // draw again. The surface is cleared but regions is not, so a test that counts the targets of a
  // drawn panel does it after a single call.
  void Draw() {
    surface.ClearCommands();
    order_blocks.clear();
    for (const LayoutBlock& style : order_page.blocks) order_blocks.push_back(ResolveBlock(style, Page::kOrder));
    // inputs keeps a pointer, not a copy. The vector is a member of the fixture so that it is
    // still there whenever the inputs are used.
    inputs.order_blocks = &order_blocks;
    DrawOrderInfoPanel(surface, ResolveBlock(block, Page::kOrder), inputs, regions);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kText)) texts.push_back(command.text);
    return texts;
  }

  // The first text command that draws `text`.
  std::optional<DrawCommand> TextCommand(const std::string& text) const {
    for (const DrawCommand& command : surface.commands()) {
      if (command.kind == DrawKind::kText && command.text == text) return command;
    }
    return std::nullopt;
  }

  // The four buttons' fills, in drawing order.
  std::vector<DrawCommand> ButtonFills() const { return surface.CommandsOfKind(DrawKind::kFillRoundedRect); }

  RecordingSurface surface;
  LayoutBlock block;
  LayoutPage order_page;
  std::vector<ResolvedBlock> order_blocks;
  OrderPanelInputs inputs;
  HitList regions;
};

// The box is filled first and the header over it, so fills[1] lies on top. Four lines separate the
// five rows, and the outline supplies the outer edges.
TEST_F(PanelsOrderInfo, BoxHeaderAndGrid) {
  Draw();
  const std::vector<DrawCommand> fills = surface.CommandsOfKind(DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, (RectF{100, 125, 700, 375}));
  EXPECT_TRUE(ColorNear(fills[0].color, Color{1, 1, 1, 1}));
  EXPECT_EQ(fills[1].rect, (RectF{100, 125, 700, 175}));
  EXPECT_TRUE(ColorNear(fills[1].color, Rgba255(0xf5, 0xf5, 0xf5, 1)));

  const Color grid = Rgba255(0xcc, 0xcc, 0xcc, 1);
  const std::vector<DrawCommand> outline = surface.CommandsOfKind(DrawKind::kStrokeRect);
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_EQ(outline[0].rect, (RectF{100, 125, 700, 375}));
  EXPECT_TRUE(ColorNear(outline[0].color, grid));
  EXPECT_EQ(outline[0].stroke_width, 1);

  const std::vector<DrawCommand> lines = surface.CommandsOfKind(DrawKind::kLine);
  ASSERT_EQ(lines.size(), 5u);
  const float row_lines[4] = {175, 225, 275, 325};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].from, (PointF{100, row_lines[i]}));
    EXPECT_EQ(lines[i].to, (PointF{700, row_lines[i]}));
  }
  // The line ends at 225 because the rows below hold content that spans both columns: the tip, the
  // copy buttons and the card text.
  EXPECT_EQ(lines[4].from, (PointF{300, 125}));  // the divider runs through rows 0 and 1 only
  EXPECT_EQ(lines[4].to, (PointF{300, 225}));
  for (const DrawCommand& line : lines) {
    EXPECT_TRUE(ColorNear(line.color, grid));
    EXPECT_EQ(line.stroke_width, 1);
  }

  // Own colours and width; a width below 1 is 1.
  block.header_bg = "#eeeeee";
  block.border_color = "#123456";
  block.border_width = 3;
  Draw();
  EXPECT_TRUE(ColorNear(surface.CommandsOfKind(DrawKind::kFillRect)[1].color, Rgba255(0xee, 0xee, 0xee, 1)));
  EXPECT_TRUE(
      ColorNear(surface.CommandsOfKind(DrawKind::kStrokeRect)[0].color, Rgba255(0x12, 0x34, 0x56, 1)));
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kStrokeRect)[0].stroke_width, 3);
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kLine)[4].stroke_width, 3);
  block.border_width = 0;
  Draw();
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kLine)[0].stroke_width, 1);
}

// The offset is half the spare height and never below 0. Rows of 40 in a height of 100 would give
// (100 - 200) / 2 = -50, so the top stays at 100. A row height of 0 or less counts as 40.
TEST_F(PanelsOrderInfo, RowsAreCentredOnTheBlockButNeverAboveIt) {
  const struct {
    int32_t row_height, h;
    float top, bottom;
  } cases[] = {
      {0, 300, 150, 350},  // rows of 40: 200 high, 50 below the block's top
      {0, 100, 100, 300},  // starts at the block's top and runs 100 past its bottom
      {50, 250, 100, 350},
      {-7, 201, 100, 300},  // (201 - 200) / 2 = 0
  };
  for (const auto& c : cases) {
    block.row_height = c.row_height;
    block.h = c.h;
    Draw();
    ASSERT_FALSE(surface.CommandsOfKind(DrawKind::kFillRect).empty());
    EXPECT_EQ(surface.CommandsOfKind(DrawKind::kFillRect)[0].rect, (RectF{100, c.top, 700, c.bottom}))
        << c.row_height << " " << c.h;
  }
}

// Texts come row by row, and in row 1 the version name precedes its two buttons. The order of this
// list is therefore the drawing order as well.
TEST_F(PanelsOrderInfo, TextsOfTheCells) {
  Draw();
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"版本", "操作", "专业版", "开始下载", "联系客服",
                                      "若点击按钮无反应，请浏览器访问 https://kf.example.com 联系客服处理",
                                      "复制客服链接", "复制下载链接"}));
  // Captions use the whole cell, while the version name and the tip are inset by 8 on each side:
  // 100 + 8 = 108, 300 - 8 = 292 and 700 - 8 = 692. The tip alone is red and of size 12.
  const Color dark = Rgba255(0x33, 0x33, 0x33, 1);
  const struct {
    const char* text;
    RectF box;
    float size;
    Color color;
  } cells[] = {
      {"版本", RectF{100, 125, 300, 175}, 14, dark},
      {"操作", RectF{300, 125, 700, 175}, 14, dark},
      {"专业版", RectF{108, 175, 292, 225}, 14, dark},
      {"若点击按钮无反应，请浏览器访问 https://kf.example.com 联系客服处理", RectF{108, 225, 692, 275}, 12,
       Color{1, 0, 0, 1}},
  };
  for (const auto& cell : cells) {
    const std::optional<DrawCommand> text = TextCommand(cell.text);
    ASSERT_TRUE(text) << cell.text;
    EXPECT_EQ(text->rect, cell.box) << cell.text;
    EXPECT_EQ(text->format.size, cell.size) << cell.text;
    EXPECT_TRUE(ColorNear(text->color, cell.color)) << cell.text;
    EXPECT_EQ(text->format.family, kFontYaHei);
    EXPECT_EQ(text->format.weight, 400);
    EXPECT_FALSE(text->format.italic);
    EXPECT_EQ(text->format.align, TextAlign::kCenter);
    EXPECT_EQ(text->format.paragraph_align, ParagraphAlign::kCenter);
  }

  // Own sizes and colours; captions are shown as written.
  block.header_text1 = "订单 {{order_no}}";
  block.header_text2.clear();
  block.header_size = 16;
  block.header_color = "#0000ff";
  // A size of 0 is not taken literally; the cell text falls back to 14, while its colour still
  // follows the block.
  block.cell_size = 0;
  block.cell_color = "#00ff00";
  Draw();
  const std::optional<DrawCommand> caption = TextCommand("订单 {{order_no}}");
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->format.size, 16);
  EXPECT_TRUE(ColorNear(caption->color, Color{0, 0, 1, 1}));
  const std::optional<DrawCommand> version = TextCommand("专业版");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->format.size, 14);
  EXPECT_TRUE(ColorNear(version->color, Color{0, 1, 0, 1}));
  EXPECT_EQ(Texts().size(), 7u);  // the empty caption draws nothing
}

// The address is put between two fixed pieces of text, each with its own space. Without one the
// spaces meet, and the expected string has two in a row.
TEST_F(PanelsOrderInfo, TipWithoutServiceAddressKeepsBothSpaces) {
  inputs.service_url.clear();
  Draw();
  EXPECT_TRUE(TextCommand("若点击按钮无反应，请浏览器访问  联系客服处理"));
}

TEST_F(PanelsOrderInfo, ButtonsAndTheirRegions) {
  Draw();
  const std::vector<DrawCommand> fills = ButtonFills();
  ASSERT_EQ(fills.size(), 4u);
  // Row 1: 80 + 8 + 80 centred in the 400 of the second cell; row 3: 130 + 12 + 130 centred in 600.
  const RectF expected[4] = {RectF{416, 186, 496, 214}, RectF{504, 186, 584, 214}, RectF{264, 286, 394, 314},
                             RectF{406, 286, 536, 314}};
  const Color colors[4] = {Rgba255(0x18, 0x90, 0xff, 1), Rgba255(0x12, 0x69, 0xd1, 1),
                           Rgba255(0xff, 0x98, 0x00, 1), Rgba255(0x4c, 0xaf, 0x50, 1)};
  const char* labels[4] = {"开始下载", "联系客服", "复制客服链接", "复制下载链接"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fills[i].rect, expected[i]) << i;
    EXPECT_EQ(fills[i].corner_radius, 4);
    EXPECT_TRUE(ColorNear(fills[i].color, colors[i])) << i;
    const std::optional<DrawCommand> label = TextCommand(labels[i]);
    ASSERT_TRUE(label) << labels[i];
    EXPECT_EQ(label->rect, expected[i]);
    EXPECT_EQ(label->format.size, 13);
    EXPECT_TRUE(ColorNear(label->color, Color{1, 1, 1, 1}));
    ASSERT_EQ(regions.targets.size(), 5u);
    // A target has exactly the rectangle of the button it belongs to, so what can be clicked is
    // what is seen.
    EXPECT_EQ(regions.targets[i + 1].rect, expected[i]) << i;
    EXPECT_EQ(regions.targets[i + 1].action, kActions[i]);
  }
  EXPECT_EQ(regions.targets[0].payload, "keep");  // what was drawn before stays, below
  EXPECT_EQ(regions.targets[0].rect.right, 3);
}

// The first column decides two things, the divider and the width of the upper buttons, which
// changes at 200: with 199 they are 70 wide, with 200 they are 80. A width of 0, or one that
// leaves no second column, is replaced by half the block.
TEST_F(PanelsOrderInfo, FirstColumnAndTheButtonWidthsItGives) {
  const struct {
    int32_t col_width;
    float divider;
    float download_left, download_right;
  } cases[] = {
      {0, 400, 400 + 66, 400 + 66 + 80},  // half of 600; (300 - 168) / 2 = 66
      {600, 400, 466, 546},               // not narrower than the block: half
      {900, 400, 466, 546},
      {199, 299, 299 + 126, 299 + 126 + 70},  // 70 wide; (401 - 148) / 2 = 126
      {200, 300, 416, 496},
  };
  for (const auto& c : cases) {
    block.col_width = c.col_width;
    Draw();
    ASSERT_EQ(surface.CommandsOfKind(DrawKind::kLine).size(), 5u);
    EXPECT_EQ(surface.CommandsOfKind(DrawKind::kLine)[4].from.x, c.divider) << c.col_width;
    ASSERT_EQ(ButtonFills().size(), 4u);
    EXPECT_EQ(ButtonFills()[0].rect.left, c.download_left) << c.col_width;
    EXPECT_EQ(ButtonFills()[0].rect.right, c.download_right) << c.col_width;
  }
}

TEST_F(PanelsOrderInfo, NarrowSecondCellKeepsTheDownloadButtonFourFromTheDivider) {
  // Centring would give (100 - 168) / 2 = -34 and put the button across the divider. The offset is
  // held at 4 instead, so it starts at 600 + 4 and the second follows at 604 + 80 + 8 = 692.
  block.col_width = 500;  // second cell 100 wide, buttons 80 + 8 + 80
  Draw();
  const std::vector<DrawCommand> fills = ButtonFills();
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[0].rect, (RectF{604, 186, 684, 214}));
  EXPECT_EQ(fills[1].rect, (RectF{692, 186, 772, 214}));  // runs past the panel
}

// The zeros are set explicitly so that size, width and height leave the panel's defaults in force.
// A test then sets just the fields it wants to override.
LayoutBlock StyleBlock(const std::string& type) {
  LayoutBlock style;
  style.type = type;
  style.size = 0;  // not positive: keeps the default
  style.w = 0;
  style.h = 0;
  return style;
}

// Styles are looked up by type, not by position: the copy button's block comes first here yet
// styles the third button. Fields are taken over one by one, so a block may change the label and
// fill and leave the size alone.
TEST_F(PanelsOrderInfo, ButtonStylesComeFromTheOrderPageBlocks) {
  LayoutBlock copy_service = StyleBlock("copy_service_button");
  copy_service.content = "复制链接";
  copy_service.bg = "#000000";
  LayoutBlock download = StyleBlock("download_button");
  download.visible = false;  // hidden blocks style the panel all the same
  download.w = 96;
  download.h = 32;
  download.size = 15;
  download.color = "#ffff00";
  LayoutBlock second_download = StyleBlock("download_button");
  second_download.content = "不用";
  order_page.blocks = {copy_service, download, second_download, StyleBlock("service_button")};
  Draw();

  const std::vector<DrawCommand> fills = ButtonFills();
  ASSERT_EQ(fills.size(), 4u);
  // Download: 96 x 32, label and fill colour as default; row 1 total 96 + 8 + 80 = 184, offset 108.
  EXPECT_EQ(fills[0].rect, (RectF{408, 184, 504, 216}));
  EXPECT_TRUE(ColorNear(fills[0].color, Rgba255(0x18, 0x90, 0xff, 1)));
  const std::optional<DrawCommand> download_label = TextCommand("开始下载");
  ASSERT_TRUE(download_label);
  EXPECT_EQ(download_label->format.size, 15);
  EXPECT_TRUE(ColorNear(download_label->color, Color{1, 1, 0, 1}));
  EXPECT_FALSE(TextCommand("不用"));  // only the first block of a type counts
  // Customer service: untouched ("service_button" is another type).
  EXPECT_EQ(fills[1].rect, (RectF{512, 186, 592, 214}));
  // Copy service link: own label and fill, default size.
  EXPECT_TRUE(ColorNear(fills[2].color, Color{0, 0, 0, 1}));
  EXPECT_EQ(fills[2].rect, (RectF{264, 286, 394, 314}));
  const std::optional<DrawCommand> copy_label = TextCommand("复制链接");
  ASSERT_TRUE(copy_label);
  EXPECT_EQ(copy_label->format.size, 13);
  EXPECT_FALSE(TextCommand("复制客服链接"));
  // Copy download link: all defaults.
  EXPECT_TRUE(ColorNear(fills[3].color, Rgba255(0x4c, 0xaf, 0x50, 1)));
  EXPECT_TRUE(TextCommand("复制下载链接"));
}

// With no blocks to look at, the result consists of defaults. The column matters for the two upper
// buttons, which go from 70 to 80 at 200; the copy buttons are 130 wide for a column of 100 as
// well as 300.
TEST(PanelsOrderInfoButtonStyle, DefaultsAndActions) {
  const std::vector<ResolvedBlock> empty;
  const struct {
    OrderPanelButton button;
    int32_t first_column;
    const char* label;
    const char* fill;
    int32_t width;
    ClickAction action;
  } cases[] = {
      {OrderPanelButton::kDownload, 199, "开始下载", "#1890ff", 70, ClickAction::kDownload},
      {OrderPanelButton::kDownload, 200, "开始下载", "#1890ff", 80, ClickAction::kDownload},
      {OrderPanelButton::kServiceOpen, 150, "联系客服", "#1269D1", 70, ClickAction::kServiceOpen},
      {OrderPanelButton::kServiceOpen, 300, "联系客服", "#1269D1", 80, ClickAction::kServiceOpen},
      {OrderPanelButton::kCopyService, 100, "复制客服链接", "#ff9800", 130, ClickAction::kCopyService},
      {OrderPanelButton::kCopyDownload, 300, "复制下载链接", "#4caf50", 130, ClickAction::kCopyDownload},
  };
  for (const auto& c : cases) {
    const OrderPanelButtonStyle style = OrderPanelButtonStyleOf(empty, c.button, c.first_column);
    EXPECT_EQ(style.label, c.label);
    EXPECT_EQ(style.fill, ParseHexColor(c.fill, 100));
    EXPECT_EQ(style.text_color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(style.size, 13);
    EXPECT_EQ(style.width, c.width) << c.label << " " << c.first_column;
    EXPECT_EQ(style.height, 28);
    EXPECT_EQ(OrderPanelButtonAction(c.button), c.action);
  }
}

// The limit applies to the content and not to the dots, so a shortened text can be 203 bytes long.
// A cut that would split a UTF-8 character moves back to its first byte: 199 bytes plus a
// character of three keeps 199. If byte 200 starts a character, nothing moves.
TEST(PanelsOrderInfoCardContent, CutAt200BytesOnACharacterBoundary) {
  const std::string ascii_200(200, 'a');
  const std::string han = "中";  // 3 bytes
  const struct {
    const char* name;
    std::string content;
    std::string shown;
  } cases[] = {
      {"short", "KEY-1234", "KEY-1234"},
      {"exactly 200 bytes", ascii_200, ascii_200},
      {"250 bytes", std::string(250, 'b'), std::string(200, 'b') + "..."},
      // bytes 199..201 are one character: the cut moves back to 199
      {"cut inside a character", std::string(199, 'c') + han + "dddd", std::string(199, 'c') + "..."},
      {"cut after its second byte", std::string(198, 'c') + han + "dddd", std::string(198, 'c') + "..."},
      {"cut at a character's start", std::string(200, 'c') + han, std::string(200, 'c') + "..."},
      {"all Chinese",
       [&] {
         std::string text;
         for (int i = 0; i < 70; ++i) text += han;  // 210 bytes; byte 200 is inside the 67th
         return text;
       }(),
       [&] {
         std::string text;
         // 66 characters of 3 bytes make 198, the last whole character before the limit of 200.
         for (int i = 0; i < 66; ++i) text += han;
         return text + "...";
       }()},
      // Not UTF-8: four continuation bytes in a row are cut at 200 as they stand.
      {"stray continuation bytes", std::string(196, 'e') + std::string(10, '\x80'),
       std::string(196, 'e') + std::string(4, '\x80') + "..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CardContentShown(c.content), c.shown) << c.name;
  }
}

// The card text needs both the flag and some content, and the steps below switch these on one at a
// time. Before that the list keeps the 8 texts of the other rows.
TEST_F(PanelsOrderInfo, CardRowAndVersionNameFollowTheOrderDetails) {
  const RectF card_row{108, 325, 692, 375};
  Draw();
  EXPECT_EQ(Texts().size(), 8u);  // not a card order: row 4 stays empty

  inputs.is_card_order = true;
  Draw();
  EXPECT_EQ(Texts().size(), 8u);  // a card order without content

  // 199 + 3 = 202 bytes is over the limit, so the panel has to show the text as CardContentShown
  // shortens it, cut back to 199 with dots added.
  inputs.card_content = std::string(199, 'k') + "卡";
  Draw();
  const std::optional<DrawCommand> card = TextCommand(std::string(199, 'k') + "...");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->rect, card_row);
  EXPECT_TRUE(ColorNear(card->color, Color{0, 0, 0, 1}));
  EXPECT_EQ(card->format.size, 14);
  // The card text follows the cell size, as the version name does, but the black expected above is
  // not the cells' default dark grey.
  block.cell_size = 18;
  Draw();
  ASSERT_TRUE(TextCommand(std::string(199, 'k') + "..."));
  EXPECT_EQ(TextCommand(std::string(199, 'k') + "...")->format.size, 18);

  // The version name: the order's own once the details are in and it has one.
  inputs.order_version_name = "旗舰版";
  Draw();
  EXPECT_TRUE(TextCommand("专业版"));
  inputs.details_loaded = true;
  Draw();
  EXPECT_TRUE(TextCommand("旗舰版"));
  EXPECT_FALSE(TextCommand("专业版"));
  inputs.order_version_name.clear();
  Draw();
  EXPECT_TRUE(TextCommand("专业版"));
}

// A width or height of 0 or less means no panel. The loop draws three times without clearing
// regions, so a single remaining target shows that none of the calls added one.
TEST_F(PanelsOrderInfo, EmptyBlockDrawsNothingAndRecordsNoTarget) {
  for (auto [w, h] : {std::pair{0, 300}, std::pair{600, 0}, std::pair{-1, -1}}) {
    block.w = w;
    block.h = h;
    Draw();
    EXPECT_TRUE(surface.commands().empty());
    ASSERT_EQ(regions.targets.size(), 1u);
    EXPECT_EQ(regions.targets[0].payload, "keep");
  }
}

// Goes through OrderPanelInputsOf instead of filling the inputs by hand, so that a field mapped
// wrongly from the session or the order details shows up in the drawn texts.
TEST(PanelsOrderInfoSession, DrawsFromTheSessionAndRecordsItsTargets) {
  SessionState session;
  session.selected_version_name = "标准版";
  session.config.service_url = "https://kf.example.com/x";
  OrderDetails details;
  details.loaded = true;
  details.is_card_order = true;
  details.card_content = "CARD-1";
  details.version_name = "年卡";
  LayoutBlock style;
  style.type = "copy_download_button";
  style.content = "复制地址";
  session.layout.order.blocks = {style};

  LayoutBlock block;
  block.type = "info_table";
  block.x = 0;
  block.y = 0;
  block.w = 400;
  block.h = 200;
  // Five rows of 40 fill the height of 200 exactly, so the rows start at 0. A col_width of 0 gives
  // half of 400, and at 200 the upper buttons are 80 wide.
  block.row_height = 40;
  block.col_width = 0;

  std::vector<ResolvedBlock> order_blocks;
  for (const LayoutBlock& style_block : session.layout.order.blocks) {
    order_blocks.push_back(ResolveBlock(style_block, Page::kOrder));
  }
  // The inputs refer to this very vector, as the address check below shows, so it has to outlive
  // the drawing call.
  const OrderPanelInputs inputs = OrderPanelInputsOf(session, details, order_blocks);
  EXPECT_TRUE(inputs.details_loaded);
  EXPECT_TRUE(inputs.is_card_order);
  EXPECT_EQ(inputs.card_content, "CARD-1");
  EXPECT_EQ(inputs.order_version_name, "年卡");
  EXPECT_EQ(inputs.selected_version_name, "标准版");
  EXPECT_EQ(inputs.service_url, "https://kf.example.com/x");
  EXPECT_EQ(inputs.order_blocks, &order_blocks);

  RecordingSurface surface;
  HitList hits;
  DrawOrderInfoPanel(surface, ResolveBlock(block, Page::kOrder), inputs, hits);
  std::vector<std::string> texts;
  for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kText)) texts.push_back(command.text);
  // The block sets no captions, so the list starts with the version name. The order's own name
  // replaces the selected one, and the label from the session's layout replaces the default of the
  // last button.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"年卡", "开始下载", "联系客服",
                                      "若点击按钮无反应，请浏览器访问 https://kf.example.com/x 联系客服处理",
                                      "复制客服链接", "复制地址", "CARD-1"}));
  ASSERT_EQ(hits.targets.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hits.targets[i].action, kActions[i]);
  // First column 200: 80 + 8 + 80 in the 200 of the second cell, offset 16; rows of 40 from 0.
  EXPECT_EQ(hits.targets[0].rect, (RectF{216, 46, 296, 74}));
  // The lower pair is 272 wide and starts at (400 - 272) / 2 = 64, so the second button is at 64 +
  // 130 + 12 = 206. Row 3 starts at 120, and (40 - 28) / 2 = 6 gives the top at 126.
  EXPECT_EQ(hits.targets[3].rect, (RectF{206, 126, 336, 154}));
}

}  // namespace
