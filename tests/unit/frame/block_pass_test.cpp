#include "frame/block_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_pictures.h"
#include "frame/compose_frame.h"
#include "gfx/colors.h"
#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"
#include "session/purchase_paths.h"
#include "widgets/keyboard_focus.h"
#include "widgets/text_input.h"

namespace {

// The fixed box, 100 x 40 at (10, 20), is where the expected rectangle (10, 20, 110, 60) in the
// tests below comes from. The id stays empty unless a test sets it.
LayoutBlock Block(const std::string& type, const std::string& content = "", int32_t z_index = 0) {
  LayoutBlock block;
  block.type = type;
  block.content = content;
  block.x = 10;
  block.y = 20;
  block.w = 100;
  block.h = 40;
  block.z_index = z_index;
  return block;
}

// A frame drawn on the recording surface. Pictures come from a fake decoder that knows the
// file "a.png" in the program's folder as a 3 x 2 picture; everything else has no picture.
class FrameBlockPass : public ::testing::Test {
 protected:
  FrameBlockPass() {
    decoder.files["C:\\Shop\\a.png"] = "A";
    decoder.pictures["A"] = SolidPicture(3, 2);
    context.surface = &surface;
    context.services.decoder = &decoder;
    context.services.program_folder = "C:\\Shop";
  }
  ~FrameBlockPass() override { ReleaseRenderContext(context); }

  // The returned pointers refer to elements of `page.blocks`, so they hold only until the next
  // Draw replaces that vector. The surface is not cleared here; commands of several calls add up.
  std::vector<const ResolvedBlock*> Draw(Page shown, const std::vector<LayoutBlock>& blocks) {
    page.page = shown;
    page.blocks = ResolvePage(blocks, shown, false);
    SetDrawingOrder(page);
    return DrawPageBlocks(context, session, page, FrameInputs{1000, cursor});
  }

  std::vector<std::string> DrawnTexts() const {
    std::vector<std::string> texts;
    for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kText)) texts.push_back(command.text);
    return texts;
  }

  RecordingSurface surface;
  FakePictureDecoder decoder;
  RenderContext context;
  SessionState session;
  FramePage page;
  // Outside the blocks these tests place, so nothing is hovered until a test moves it.
  PointF cursor{-100, -100};
};

// Blocks of equal z-index must keep their list order: -1 gives d, the two at 5 give b then e, and
// the two at 10 give a then c. An unstable sort could swap the pairs.
TEST_F(FrameBlockPass, DrawsByZIndexThenListOrder) {
  Draw(Page::kHome, {Block("text", "a", 10), Block("text", "b", 5), Block("text", "c", 10),
                          Block("text", "d", -1), Block("text", "e", 5)});
  EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
}

TEST_F(FrameBlockPass, SkipRulesAndDispatchByKind) {
  struct Case {
    const char* name;
    LayoutBlock block;
    std::vector<DrawKind> drawn;  // command kinds, in order
  };
  auto sized = [](LayoutBlock block, int32_t w, int32_t h) {
    block.w = w;
    block.h = h;
    return block;
  };
  auto src = [](LayoutBlock block, const char* value) {
    block.src = value;
    return block;
  };
  auto bg = [](LayoutBlock block, const char* value) {
    block.bg = value;
    return block;
  };
  auto render_as = [](LayoutBlock block, const char* value) {
    block.render_as = value;
    return block;
  };
  LayoutBlock hidden = Block("text", "x");
  hidden.visible = false;
  // Two rules meet in this table. A block with a zero width or height is skipped, except one whose
  // type is literally "background"; its alias gets no such exception. The kind drawn comes from
  // `render_as` when that is set, so even a type that draws nothing by itself can appear as text
  // or as a button.
  const std::vector<Case> cases = {
      {"text", Block("text", "x"), {DrawKind::kText}},
      {"text of width 0", sized(Block("text", "x"), 0, 40), {}},
      {"text of height 0", sized(Block("text", "x"), 100, 0), {}},
      {"text of 1 x 1", sized(Block("text", "x"), 1, 1), {DrawKind::kText}},
      {"invisible text", hidden, {}},
      {"background without size", sized(bg(Block("background"), "#ff0000"), 0, 0), {DrawKind::kFillRect}},
      {"alias background without size", sized(bg(Block("背景"), "#ff0000"), 0, 0), {}},
      {"alias background", bg(Block("背景"), "#ff0000"), {DrawKind::kFillRect}},
      {"image", src(Block("image"), "a.png"), {DrawKind::kBitmap}},
      {"image drawn as text", render_as(Block("image", "x"), "text"), {DrawKind::kText}},
      {"border", Block("border"), {DrawKind::kStrokeRect}},
      {"unknown type", Block("gallery", "x"), {}},
      {"unknown type drawn as a button",
       render_as(Block("gallery", "x"), "按钮"),
       {DrawKind::kFillRect, DrawKind::kText}},
      {"payment method selector", src(Block("payment_method_icon"), "a.png"), {}},
      {"payment method selector drawn as text",
       render_as(Block("payment_method_icon", "x"), "text"),
       {DrawKind::kText}},
      {"table with content", Block("table", "x"), {}},
  };
  for (const Case& c : cases) {
    // Without this the commands of the earlier cases would be counted in this one.
    surface.ClearCommands();
    Draw(Page::kHome, {c.block});
    std::vector<DrawKind> drawn;
    for (const DrawCommand& command : surface.commands()) drawn.push_back(command.kind);
    EXPECT_EQ(drawn, c.drawn) << c.name;
  }
}

TEST_F(FrameBlockPass, PicturesResolveThroughTheImageStore) {
  LayoutBlock found = Block("image");
  found.src = "a.png";
  LayoutBlock missing = Block("image");
  missing.src = "missing.png";
  LayoutBlock background = Block("background");
  background.src = "a.png";
  background.x = 50;
  background.w = 0;
  Draw(Page::kHome, {found, missing, background});

  const std::vector<DrawCommand> bitmaps = surface.CommandsOfKind(DrawKind::kBitmap);
  ASSERT_EQ(bitmaps.size(), 3u);
  EXPECT_EQ(surface.BitmapSize(bitmaps[0].bitmap), (SizeF{3, 2}));
  EXPECT_EQ(bitmaps[0].rect, (RectF{10, 20, 110, 60}));
  EXPECT_EQ(surface.BitmapSize(bitmaps[1].bitmap), (SizeF{64, 64}));  // the grey placeholder
  EXPECT_EQ(bitmaps[2].bitmap, bitmaps[0].bitmap);                    // decoded once, cached
  EXPECT_EQ(bitmaps[2].rect, (RectF{0, 0, 884, 561}));                // a background without size covers all
  EXPECT_EQ(decoder.opened, (std::vector<std::string>{"C:\\Shop\\a.png", "C:\\Shop\\missing.png"}));
}

TEST_F(FrameBlockPass, OrderPanelBlocksAreLeftToThePanel) {
  const char* panel_types[] = {"order_tip_text",      "download_button",      "service_button_order",
                               "copy_service_button", "copy_download_button", "copy_card_button"};
  for (const char* type : panel_types) {
    // The type doubles as the content so that the scan page has a text to draw for each block. The
    // second block shows that `render_as` does not bring a panel type back on the order page.
    LayoutBlock plain = Block(type, type);
    LayoutBlock as_text = Block(type, type);
    as_text.render_as = "text";
    surface.ClearCommands();
    Draw(Page::kOrder, {plain, as_text});
    EXPECT_TRUE(surface.commands().empty()) << type << " on the order page";

    surface.ClearCommands();
    Draw(Page::kScan, {plain, as_text});
    EXPECT_EQ(surface.CommandsOfKind(DrawKind::kText).size(), 2u) << type << " on the scan page";
  }

  // "info_table" is a table everywhere but on the order page, where the order panel takes its place.
  LayoutBlock table = Block("info_table");
  surface.ClearCommands();
  Draw(Page::kScan, {table});
  ASSERT_FALSE(surface.commands().empty());
  EXPECT_EQ(surface.commands()[0].kind, DrawKind::kFillRect);
  EXPECT_EQ(surface.commands()[0].rect, (RectF{10, 20, 110, 60}));
  surface.ClearCommands();
  Draw(Page::kOrder, {table});
  ASSERT_FALSE(context.hits.targets.empty());  // the panel, not the sample table
  EXPECT_EQ(context.hits.targets[0].action, ClickAction::kDownload);
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kStrokeRect).size(), 1u);
}

TEST_F(FrameBlockPass, DropdownsQueueInDrawingOrder) {
  LayoutBlock late = Block("dropdown", "", 2);
  late.id = "late";
  LayoutBlock early = Block("version_dropdown", "", 1);
  early.id = "early";
  // The hidden and the flat dropdown have the lowest z-index, so they would head the queue if they
  // were not skipped.
  LayoutBlock hidden = Block("select_dropdown", "", 0);
  hidden.visible = false;
  LayoutBlock flat = Block("下拉框", "", 0);
  flat.h = 0;
  const std::vector<const ResolvedBlock*> queue =
      Draw(Page::kHome, {late, Block("text", "x", 3), early, hidden, flat});
  ASSERT_EQ(queue.size(), 2u);
  // Drawing order leaves `page.blocks` in list order: "early" is still at index 2 and "late" at
  // index 0, though the queue has them the other way round.
  EXPECT_EQ(queue[0], &page.blocks[2]);
  EXPECT_EQ(queue[1], &page.blocks[0]);
}

TEST_F(FrameBlockPass, ButtonsFollowTheCursor) {
  LayoutBlock button = Block("submit_button", "提交");
  button.id = "submit";
  button.bg = "#808080";
  const Color plain = ParseHexColor("#808080", 100);

  Draw(Page::kHome, {button});
  ASSERT_FALSE(surface.CommandsOfKind(DrawKind::kFillRect).empty());
  EXPECT_TRUE(ColorNear(surface.CommandsOfKind(DrawKind::kFillRect)[0].color, plain));

  surface.ClearCommands();
  // Inside the button, which spans x 10 to 110 and y 20 to 60. Hover multiplies each colour
  // channel by 1.08, so the grey 128/255, about 0.502, becomes about 0.542.
  cursor = PointF{50, 30};
  Draw(Page::kHome, {button});
  ASSERT_FALSE(surface.CommandsOfKind(DrawKind::kFillRect).empty());
  EXPECT_TRUE(ColorNear(surface.CommandsOfKind(DrawKind::kFillRect)[0].color,
                        Color{plain.r * 1.08f, plain.g * 1.08f, plain.b * 1.08f, 1}));
  EXPECT_TRUE(context.widgets.buttons.at("submit").hover);
}

// A whole frame: the page rules feed the painters.
TEST_F(FrameBlockPass, ComposeFrameDrawsTheAdaptedCopy) {
  ReachPage(session, Page::kScan);
  session.selected_version_price = "99.00";
  session.order_discount_level = 1;
  session.config.discount_amount_1 = 30;
  session.qrcode_url = "weixin://pay/1";
  session.qr_matrix_size = 2;
  session.qr_matrix = "1001";
  LayoutBlock qr = Block("qrcode_image");
  qr.w = 40;
  qr.h = 40;
  session.layout.scan.blocks = {Block("version_price_text"), qr};
  session.layout.home.blocks = {Block("text", "home")};

  ComposeFrame(context, session, 1000, PointF{});
  EXPECT_EQ(DrawnTexts(),
            (std::vector<std::string>{"￥69.00", "请使用 微信支付 扫码"}));  // then the QR's hint
  const std::vector<DrawCommand> fills = surface.CommandsOfKind(DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 3u);  // the white square, then one black run in each row
  EXPECT_EQ(fills[0].rect, (RectF{10, 20, 50, 60}));

  // Without a QR address the QR block has no source and draws nothing.
  session.qrcode_url.clear();
  surface.ClearCommands();
  ComposeFrame(context, session, 1000, PointF{});
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kFillRect).empty());

  ReachPage(session, Page::kHome);
  surface.ClearCommands();
  ComposeFrame(context, session, 1000, PointF{});
  EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"home"}));
  EXPECT_EQ(surface.open_scopes(), 0u);
}

TEST_F(FrameBlockPass, ScanSpinnerTurnsWithTheFrameTick) {
  LayoutBlock spinner = Block("loading_gif");
  spinner.w = 40;
  spinner.h = 40;
  ReachPage(session, Page::kScan);
  session.layout.scan.blocks = {spinner};
  ComposeFrame(context, session, 0, PointF{});
  const std::vector<DrawCommand> at_0 = surface.CommandsOfKind(DrawKind::kStrokePath);
  surface.ClearCommands();
  ComposeFrame(context, session, 450, PointF{});
  const std::vector<DrawCommand> at_450 = surface.CommandsOfKind(DrawKind::kStrokePath);
  ASSERT_EQ(surface.CommandsOfKind(DrawKind::kStrokeEllipse).size(), 1u);  // the track
  ASSERT_EQ(at_0.size(), 1u);
  ASSERT_EQ(at_450.size(), 1u);
  EXPECT_FALSE(at_0[0].path == at_450[0].path);  // half a turn later the arc has moved
}

// A reader reads a control by what it is and does, whatever name or `render_as` made it one: an
// alias, a drawn kind that differs from the type, a picture-only button.
TEST_F(FrameBlockPass, EveryNameOfAControlReadsAlike) {
  auto with = [](LayoutBlock block, const char* render_as, const char* placeholder = "") {
    block.render_as = render_as;
    block.placeholder = placeholder;
    block.id = "b";
    return block;
  };
  const struct {
    const char* name;
    LayoutBlock block;
    Page page;
    AccessRole role;
    const char* reads;
  } cases[] = {
      {"button", Block("button", "购买"), Page::kHome, AccessRole::kPushButton, "购买"},
      {"alias", Block("按钮", "购买"), Page::kHome, AccessRole::kPushButton, "购买"},
      {"text drawn as a button", with(Block("text", "下单"), "button"), Page::kHome, AccessRole::kPushButton, "下单"},
      {"submit without a text", Block("submit_button"), Page::kHome, AccessRole::kPushButton, "购买"},
      {"service picture", Block("service_button"), Page::kHome, AccessRole::kPushButton, "客服"},
      {"back without a text", Block("button"), Page::kScan, AccessRole::kPushButton, "返回"},
      {"download", Block("download_button"), Page::kOrder, AccessRole::kLink, "下载"},
      {"phone field", with(Block("phone_input"), "", "请输入手机号"), Page::kHome, AccessRole::kEditableText,
       "请输入手机号"},
      {"input drawn from a text", with(Block("text"), "input"), Page::kHome, AccessRole::kEditableText, "输入框"},
      {"version list", Block("version_dropdown"), Page::kHome, AccessRole::kComboBox, "版本"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(c.page, {c.block});
    const std::vector<AccessibleObject>& objects = context.hits.accessible_tree.objects;
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].role, c.role);
    EXPECT_EQ(objects[0].name, c.reads);
    EXPECT_EQ(objects[0].rect, (RectF{10, 20, 110, 60}));
    EXPECT_EQ(objects[0].states & kAccessFocusable, kAccessFocusable);
    ASSERT_GE(objects[0].target, 0);
  }
}

// A focused button is outlined 2 DIPs outside its box once the buyer has used Tab; a focus the
// program or a reader gave shows nothing before that.
TEST_F(FrameBlockPass, TheFocusedButtonIsOutlined) {
  LayoutBlock button = Block("button", "购买");
  button.id = "buy";
  Draw(Page::kHome, {button});
  FocusTarget(context.widgets, context.hits, 0);
  ASSERT_TRUE(context.widgets.focused_target.set);
  surface.ClearCommands();
  Draw(Page::kHome, {button});
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kStrokeRect).empty());
  EXPECT_EQ(context.hits.accessible_tree.objects[0].states & kAccessFocused, kAccessFocused);
  context.widgets.focus_cues = true;
  surface.ClearCommands();
  Draw(Page::kHome, {button});
  const std::vector<DrawCommand> outlines = surface.CommandsOfKind(DrawKind::kStrokeRect);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0].rect, (RectF{8, 18, 112, 62}));
  EXPECT_EQ(outlines[0].color, ParseHexColor("#1890ff", 100));
  EXPECT_EQ(outlines[0].stroke_width, 2);
  EXPECT_EQ(context.hits.accessible_tree.objects[0].states & kAccessFocused, kAccessFocused);
}

// A dialog takes the focus on its first control as it shows. Once the buyer has used Tab, the
// frame that shows it outlines that control already: no later frame may be asked for (a dialog
// shown without a fade), so a frame of the same state must draw the same outline.
TEST_F(FrameBlockPass, ADialogOutlinesTheFocusItTakesInTheFrameThatShowsIt) {
  session.layout.scan.modals["offer"] = DiscountModal{};
  ReachPurchase(session, Page::kScan, OrderPhase::kNone, ModalPhase::kShown);
  session.active_modal_id = "offer";
  context.widgets.focus_cues = true;
  page.modals = &session.layout.scan.modals;
  const auto outlines = [&] {
    std::vector<RectF> rects;
    for (const DrawCommand& stroke : surface.CommandsOfKind(DrawKind::kStrokeRect)) {
      const bool focus = stroke.color == ParseHexColor("#1890ff", 100) && stroke.stroke_width == 2;
      if (focus) rects.push_back(stroke.rect);
    }
    return rects;
  };
  Draw(Page::kScan, {});
  ASSERT_TRUE(context.widgets.focused_target.set);
  const int32_t focused = FocusedTarget(context.widgets, context.hits);
  ASSERT_GE(focused, 0);
  const std::vector<RectF> shown = outlines();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], Inflated(context.hits.targets[static_cast<size_t>(focused)].rect, 2));
  surface.ClearCommands();
  Draw(Page::kScan, {});
  EXPECT_EQ(outlines(), shown);
}

// The focus a dialog takes as it shows leaves the field drawn before it with the focus it had:
// that frame asks for a whole frame next (the next of the fade's grid), which draws the field
// without it. Then nothing more.
TEST_F(FrameBlockPass, ADialogThatTakesTheFocusAsksForTheWholeWindowAgain) {
  session.layout.scan.modals["offer"] = DiscountModal{};
  ReachPurchase(session, Page::kScan, OrderPhase::kNone, ModalPhase::kShown);
  session.active_modal_id = "offer";
  page.modals = &session.layout.scan.modals;
  LayoutBlock phone = Block("phone_input", "");
  phone.id = "phone";
  FocusInput(context.widgets, "phone");
  Draw(Page::kScan, {phone});
  EXPECT_TRUE(context.widgets.focused_input.empty()) << "the dialog took the focus";
  EXPECT_FALSE(AnyChangeDueBy(context.shown.schedule, 1007));
  EXPECT_TRUE(AnyChangeDueBy(context.shown.schedule, 1008));
  EXPECT_EQ(AreaDueBy(context.shown.schedule, 1008), kWholeWindowArea);
  Draw(Page::kScan, {phone});
  EXPECT_FALSE(AnyChangeScheduled(context.shown.schedule));
}

}  // namespace
