#include "widgets/text_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_desktop.h"
#include "gfx/colors.h"
#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"
#include "render/resolved_block.h"

namespace {

// One keyboard event of a scripted sequence.
struct Step {
  enum Kind { kChar, kKey, kDoubleClick } kind = kChar;
  uint32_t code = 0;
  bool ctrl = false;
  bool shift = false;
};

Step Char(uint32_t code) { return Step{Step::kChar, code, false, false}; }
Step Key(uint32_t key, bool shift = false) { return Step{Step::kKey, key, false, shift}; }
Step Ctrl(char letter) { return Step{Step::kKey, static_cast<uint32_t>(letter), true, false}; }
Step DoubleClick() { return Step{Step::kDoubleClick}; }

std::vector<Step> Typed(const std::string& text) {
  std::vector<Step> steps;
  for (char c : text) steps.push_back(Char(static_cast<unsigned char>(c)));
  return steps;
}

struct Start {
  std::string text;
  int32_t caret = 0;
  int32_t sel_start = -1;
  int32_t sel_end = -1;
};

struct Expect {
  std::string text;
  int32_t caret = 0;
  int32_t sel_start = -1;
  int32_t sel_end = -1;
};

struct EditCase {
  const char* name;
  Start start;
  std::string clipboard;
  std::vector<Step> steps;
  Expect expect;
};

class UiTextInputEditing : public ::testing::Test {
 protected:
  InputState& Focused(const Start& start) {
    widgets = WidgetState{};
    InputState& input = widgets.inputs["phone"];
    input.text = start.text;
    input.caret = start.caret;
    input.sel_start = start.sel_start;
    input.sel_end = start.sel_end;
    FocusInput(widgets, "phone");
    return input;
  }

  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::kChar:
          OnChar(widgets, step.code);
          break;
        case Step::kKey:
          OnKeyDown(widgets, desktop, step.code, step.ctrl, step.shift);
          break;
        case Step::kDoubleClick:
          OnDoubleClick(widgets);
          break;
      }
    }
  }

  WidgetState widgets;
  FakeDesktop desktop;
};

TEST_F(UiTextInputEditing, KeyAndCharacterSequences) {
  const std::string full = "13800138000";
  const std::vector<EditCase> cases = {
      {"digits go in at the caret", {}, "", Typed("138"), {"138", 3}},
      {"a digit in the middle", {"1300", 2}, "", Typed("8"), {"13800", 3}},
      {"a twelfth digit does nothing", {full, 11}, "", Typed("9"), {full, 11}},
      {"letters, space and plus never enter", {"123", 3}, "", Typed("a Z+-."), {"123", 3}},
      {"full-width digits never enter", {"123", 3}, "", {Char(0xFF11), Char(0xFF10)}, {"123", 3}},
      {"control characters do nothing",
       {"123", 3},
       "",
       {Char(8), Char(0x16), Char(0x7F), Char(0)},
       {"123", 3}},
      {"a digit replaces a selection of a full field", {full, 5, 2, 5}, "", Typed("9"), {"139138000", 3}},
      {"a reversed selection is replaced the same way", {full, 2, 5, 2}, "", Typed("9"), {"139138000", 3}},
      {"a collapsed selection is only forgotten", {"123", 1, 1, 1}, "", Typed("9"), {"1923", 2}},

      {"Ctrl+A selects all", {"12345", 2}, "", {Ctrl('A')}, {"12345", 5, 0, 5}},
      {"Ctrl+A then a digit replaces all", {"12345", 2}, "", {Ctrl('A'), Char('7')}, {"7", 1}},
      {"Ctrl with another letter is an ordinary key", {"123", 1}, "", {Ctrl('B')}, {"123", 1}},
      {"Ctrl+Left moves like Left",
       {"123", 2, 0, 2},
       "",
       {Step{Step::kKey, kKeyLeft, true, false}},
       {"123", 1}},

      {"paste keeps the digits of a number with separators",
       {},
       "+86 138-0013 8000",
       {Ctrl('V')},
       {"86138001380", 11}},
      {"paste is cut to the free room", {"13800", 5}, "1234567890", {Ctrl('V')}, {"13800123456", 11}},
      {"paste goes in at the caret", {"1300", 2}, "8 0", {Ctrl('V')}, {"138000", 4}},
      {"paste replaces the selection before the room is counted",
       {full, 3, 0, 3},
       "999999",
       {Ctrl('V')},
       {"99900138000", 3}},
      {"paste into a full field without selection does nothing", {full, 4}, "5", {Ctrl('V')}, {full, 4}},
      {"paste of letters and full-width digits keeps the selection",
       {"123", 3, 0, 3},
       "abc \xEF\xBC\x91\xEF\xBC\x92",
       {Ctrl('V')},
       {"123", 3, 0, 3}},
      {"paste of an empty clipboard does nothing", {"123", 1, 0, 2}, "", {Ctrl('V')}, {"123", 1, 0, 2}},

      {"Backspace erases before the caret", {"123", 2}, "", {Key(kKeyBackspace)}, {"13", 1}},
      {"Backspace at the start does nothing", {"123", 0}, "", {Key(kKeyBackspace)}, {"123", 0}},
      {"Backspace erases the selection", {"12345", 4, 1, 4}, "", {Key(kKeyBackspace)}, {"15", 1}},
      {"Delete erases at the caret", {"123", 1}, "", {Key(kKeyDelete)}, {"13", 1}},
      {"Delete at the end does nothing", {"123", 3}, "", {Key(kKeyDelete)}, {"123", 3}},
      {"Delete erases the selection", {"12345", 1, 4, 1}, "", {Key(kKeyDelete)}, {"15", 1}},

      {"Home and End move and collapse", {"12345", 3, 1, 3}, "", {Key(kKeyHome)}, {"12345", 0}},
      {"End moves to the end", {"12345", 3, 1, 3}, "", {Key(kKeyEnd)}, {"12345", 5}},
      {"Left collapses and moves from the caret", {"12345", 3, 1, 3}, "", {Key(kKeyLeft)}, {"12345", 2}},
      {"Right collapses and moves from the caret", {"12345", 3, 1, 3}, "", {Key(kKeyRight)}, {"12345", 4}},
      {"Left stops at the start", {"12", 0}, "", {Key(kKeyLeft), Key(kKeyLeft)}, {"12", 0}},
      {"Right stops at the end", {"12", 2}, "", {Key(kKeyRight)}, {"12", 2}},
      {"Shift+Left twice selects two",
       {"12345", 3},
       "",
       {Key(kKeyLeft, true), Key(kKeyLeft, true)},
       {"12345", 1, 3, 1}},
      {"Shift+Right extends from the caret", {"12345", 1}, "", {Key(kKeyRight, true)}, {"12345", 2, 1, 2}},
      {"Shift+Home keeps the anchor", {"12345", 4, 2, 4}, "", {Key(kKeyHome, true)}, {"12345", 0, 2, 0}},
      {"Shift+End anchors at the caret", {"12345", 2}, "", {Key(kKeyEnd, true)}, {"12345", 5, 2, 5}},
      {"Shift+Left at the start marks nothing", {"12", 0}, "", {Key(kKeyLeft, true)}, {"12", 0, 0, 0}},
      {"Shift+Left back over the anchor",
       {"12345", 3},
       "",
       {Key(kKeyRight, true), Key(kKeyLeft, true)},
       {"12345", 3, 3, 3}},
      {"other keys do nothing", {"123", 1, 0, 1}, "", {Key(0x41), Key(0x26), Key(0x0D)}, {"123", 1, 0, 1}},

      {"double click selects all", {"138", 1}, "", {DoubleClick()}, {"138", 3, 0, 3}},
      {"double click on an empty field does nothing", {"", 0}, "", {DoubleClick()}, {"", 0}},
  };
  for (const EditCase& c : cases) {
    Focused(c.start);
    desktop.clipboard = c.clipboard;
    Run(c.steps);
    const InputState& input = widgets.inputs.at("phone");
    EXPECT_EQ(input.text, c.expect.text) << c.name;
    EXPECT_EQ(input.caret, c.expect.caret) << c.name;
    EXPECT_EQ(input.sel_start, c.expect.sel_start) << c.name;
    EXPECT_EQ(input.sel_end, c.expect.sel_end) << c.name;
  }
}

TEST_F(UiTextInputEditing, CopyAndCutGoThroughTheClipboard) {
  Focused({"13800138000", 7, 3, 7});
  Run({Ctrl('C')});
  EXPECT_EQ(desktop.clipboard, "0013");
  EXPECT_EQ(widgets.inputs.at("phone").text, "13800138000");
  EXPECT_EQ(widgets.inputs.at("phone").sel_start, 3);

  desktop.clipboard = "x";
  Run({Ctrl('X')});
  EXPECT_EQ(desktop.clipboard, "0013");
  EXPECT_EQ(widgets.inputs.at("phone").text, "1388000");
  EXPECT_EQ(widgets.inputs.at("phone").caret, 3);
  EXPECT_FALSE(HasSelection(widgets.inputs.at("phone")));

  // Cut and paste back moves the digits.
  Run({Key(kKeyEnd), Ctrl('V')});
  EXPECT_EQ(widgets.inputs.at("phone").text, "13880000013");
}

TEST_F(UiTextInputEditing, NothingToCopyLeavesTheClipboardAlone) {
  Focused({"123", 1, 2, 2});  // collapsed: no selection
  Run({Ctrl('C'), Ctrl('X')});
  EXPECT_TRUE(desktop.clipboard_writes.empty());
  EXPECT_EQ(widgets.inputs.at("phone").text, "123");
}

TEST_F(UiTextInputEditing, BusyClipboardKeepsTheCutSelection) {
  Focused({"12345", 4, 1, 4});
  desktop.clipboard_busy = true;
  Run({Ctrl('X')});
  const InputState& input = widgets.inputs.at("phone");
  EXPECT_EQ(input.text, "12345");
  EXPECT_EQ(input.sel_start, 1);
  EXPECT_EQ(input.sel_end, 4);

  desktop.clipboard = "999";
  Run({Ctrl('V')});  // nothing can be read either
  EXPECT_EQ(input.text, "12345");
}

TEST_F(UiTextInputEditing, KeysNeedAFocusedInputWithState) {
  Focused({"12", 2});
  BlurAllInputs(widgets);
  Run({Char('3'), Key(kKeyBackspace), Ctrl('A'), DoubleClick()});
  EXPECT_EQ(widgets.inputs.at("phone").text, "12");
  EXPECT_EQ(widgets.inputs.at("phone").sel_start, -1);

  FocusInput(widgets, "email");  // a name that was never drawn
  Run({Char('3'), Key(kKeyBackspace)});
  EXPECT_EQ(widgets.inputs.count("email"), 0u);
  EXPECT_EQ(widgets.inputs.at("phone").text, "12");
}

TEST(UiTextInputFocus, FocusMovesByName) {
  WidgetState widgets;
  widgets.inputs["a"];
  widgets.inputs["b"];
  FocusInput(widgets, "b");
  EXPECT_EQ(widgets.focused_input, "b");
  EXPECT_FALSE(widgets.inputs["a"].focused);
  EXPECT_TRUE(widgets.inputs["b"].focused);

  BlurAllInputs(widgets);
  EXPECT_EQ(widgets.focused_input, "");
  EXPECT_FALSE(widgets.inputs["b"].focused);
}

TEST(UiTextInputFocus, ClicksFocusTheTopmostInputHit) {
  auto block = [](const char* type, const char* id, int32_t x) {
    LayoutBlock b;
    b.type = type;
    b.id = id;
    b.x = x;
    b.y = 10;
    b.w = 100;
    b.h = 30;
    return b;
  };
  HitList blocks;  // the targets of a frame that drew these blocks in this order
  for (const LayoutBlock& b :
       {block("text", "label", 0), block("phone_input", "", 0), block("input", "second", 50),
        block("email_input", "mail", 300), block("dropdown", "d", 500), block("输入框", "alias", 600)}) {
    RecordBlockTarget(blocks, ResolveBlock(b, Page::kHome));
  }
  const struct {
    int32_t x, y;
    const char* focused;
  } cases[] = {
      {10, 20, "phone_input"},                                    // named by its type without an id
      {49, 40, "phone_input"},                                    // the bottom edge belongs to the block
      {100, 40, "second"},                                        // both: the one drawn on top
      {120, 20, "second"},     {300, 10, "mail"}, {401, 20, ""},  // just outside
      {520, 20, ""},                                              // a dropdown is not an input
      {650, 20, "alias"},
  };
  for (const auto& c : cases) {
    WidgetState widgets;
    FocusInput(widgets, "mail");
    FocusInputAt(widgets, blocks, c.x, c.y);
    EXPECT_EQ(widgets.focused_input, c.focused) << c.x << "," << c.y;
  }
}

TEST(UiTextInputFocus, InputTextByName) {
  WidgetState widgets;
  widgets.inputs["phone"].text = "138";
  EXPECT_EQ(InputText(widgets, "phone"), "138");
  EXPECT_EQ(InputText(widgets, "other"), "");
  EXPECT_EQ(widgets.inputs.count("other"), 0u);
}

TEST(UiTextInputGeometry, IndexUnderX) {
  InputState input;
  input.text = "12345";
  input.text_x = 100;
  input.char_width = 8;
  const struct {
    float x;
    int32_t index;
  } cases[] = {
      {50, 0}, {100, 0}, {103.9f, 0}, {104, 1}, {111.9f, 1}, {112, 2}, {135, 4}, {136, 5}, {500, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(InputIndexAt(input, c.x), c.index) << c.x;

  input.char_width = 0.5f;  // too narrow to divide by: one DIP per character
  EXPECT_EQ(InputIndexAt(input, 102.0f), 2);
  input.text.clear();
  EXPECT_EQ(InputIndexAt(input, 500), 0);
}

// Pointer events reach DoInput through the recorded press and release.
class UiTextInputMouse : public ::testing::Test {
 protected:
  UiTextInputMouse() {
    InputState& input = widgets.inputs["phone"];
    input.text = "12345";
    input.text_x = 100;
    input.char_width = 8;
  }

  InputState& Frame(PointF cursor) {
    InputState& input = DoInput(widgets, "phone", 90, 10, 200, 40, 11, cursor);
    EndFrame(widgets);
    return input;
  }

  WidgetState widgets;
};

TEST_F(UiTextInputMouse, DragSelectsInTheFocusedInput) {
  FocusInput(widgets, "phone");
  OnMouseDown(widgets, 117, 20);  // index 2
  InputState& input = Frame(PointF{117, 20});
  EXPECT_TRUE(input.selecting);
  EXPECT_EQ(input.caret, 2);
  EXPECT_EQ(input.sel_start, 2);
  EXPECT_EQ(input.sel_end, 2);

  Frame(PointF{133, 25});  // held, index 4
  EXPECT_EQ(input.caret, 4);
  EXPECT_EQ(input.sel_end, 4);

  Frame(PointF{400, 25});  // beyond the text: the end
  EXPECT_EQ(input.sel_end, 5);

  OnMouseUp(widgets, 400, 25);
  Frame(PointF{400, 25});
  EXPECT_FALSE(input.selecting);
  EXPECT_EQ(input.sel_start, 2);
  EXPECT_EQ(input.sel_end, 5);
  EXPECT_EQ(input.caret, 5);
}

// A press whose release went to another window (the capture was taken away): moving back over
// the field afterwards grows no selection, and a button pressed meanwhile is no longer armed.
TEST_F(UiTextInputMouse, CancelledPressEndsTheDrag) {
  FocusInput(widgets, "phone");
  widgets.buttons["buy"].armed = true;
  OnMouseDown(widgets, 117, 20);  // index 2
  InputState& input = Frame(PointF{117, 20});
  ASSERT_TRUE(input.selecting);

  CancelPress(widgets);
  EXPECT_FALSE(widgets.button_held);
  EXPECT_FALSE(widgets.buttons["buy"].armed);
  Frame(PointF{133, 25});
  Frame(PointF{400, 25});
  EXPECT_FALSE(input.selecting);
  EXPECT_EQ(input.caret, 2);
  EXPECT_EQ(input.sel_end, 2);
}

TEST_F(UiTextInputMouse, ClickWithoutMovingLeavesNoSelection) {
  FocusInput(widgets, "phone");
  OnMouseDown(widgets, 117, 20);
  Frame(PointF{117, 20});
  OnMouseUp(widgets, 118, 20);
  InputState& input = Frame(PointF{118, 20});
  EXPECT_EQ(input.caret, 2);
  EXPECT_EQ(input.sel_start, -1);
  EXPECT_EQ(input.sel_end, -1);
  EXPECT_FALSE(input.selecting);

  // Press and release seen by the same frame.
  OnMouseDown(widgets, 125, 20);
  OnMouseUp(widgets, 125, 20);
  Frame(PointF{125, 20});
  EXPECT_EQ(input.caret, 3);
  EXPECT_EQ(input.sel_start, -1);
}

TEST_F(UiTextInputMouse, PressOnAnUnfocusedInputPlacesTheCaretOnly) {
  OnMouseDown(widgets, 117, 20);
  InputState& input = Frame(PointF{117, 20});
  EXPECT_EQ(input.caret, 2);
  Frame(PointF{133, 20});
  EXPECT_EQ(input.caret, 2);  // the drag does not follow: the focus comes with the release
  EXPECT_FALSE(input.focused);
}

TEST_F(UiTextInputMouse, PressesOutsideAreNotTheInputs) {
  FocusInput(widgets, "phone");
  widgets.inputs["phone"].caret = 1;
  OnMouseDown(widgets, 89, 20);
  InputState& input = Frame(PointF{89, 20});
  EXPECT_FALSE(input.selecting);
  EXPECT_EQ(input.caret, 1);
  EXPECT_FALSE(input.hover);

  OnMouseDown(widgets, 290, 50);  // the corner belongs to it
  Frame(PointF{290, 50});
  EXPECT_TRUE(input.selecting);
  EXPECT_TRUE(input.hover);
}

TEST_F(UiTextInputMouse, DoubleClickSelectsAllAndEndsTheDrag) {
  FocusInput(widgets, "phone");
  OnMouseDown(widgets, 117, 20);
  Frame(PointF{117, 20});
  OnDoubleClick(widgets);
  InputState& input = widgets.inputs.at("phone");
  EXPECT_FALSE(input.selecting);
  EXPECT_EQ(input.sel_start, 0);
  EXPECT_EQ(input.sel_end, 5);
  Frame(PointF{133, 20});  // still held: no longer dragging
  EXPECT_EQ(input.sel_end, 5);
}

LayoutBlock InputBlock(const char* type = "phone_input") {
  LayoutBlock block;
  block.type = type;
  block.id = "phone";
  block.x = 100;
  block.y = 50;
  block.w = 200;
  block.h = 40;
  block.size = 20;  // characters 12 wide
  block.bg = "#ffffff";
  block.placeholder = "enter phone";
  return block;
}

class UiTextInputDrawing : public ::testing::Test {
 protected:
  void Draw(const LayoutBlock& block, uint32_t now = 0) {
    surface.ClearCommands();
    schedule = FrameSchedule{};
    DrawInputBlock(surface, widgets, ResolveBlock(block, Page::kHome), cursor, now, schedule);
  }
  std::vector<DrawCommand> Of(DrawKind kind) const { return surface.CommandsOfKind(kind); }

  RecordingSurface surface;
  WidgetState widgets;
  PointF cursor{0, 0};
  FrameSchedule schedule;
};

TEST_F(UiTextInputDrawing, EmptyPhoneFieldShowsThePlaceholderCentred) {
  LayoutBlock block = InputBlock();
  block.align = "left";  // a phone input is centred whatever it says
  FocusInput(widgets, "phone");
  Draw(block);

  ASSERT_EQ(Of(DrawKind::kFillRect).size(), 1u);
  EXPECT_EQ(Of(DrawKind::kFillRect)[0].rect, (RectF{100, 50, 300, 90}));
  ASSERT_EQ(Of(DrawKind::kText).size(), 1u);
  const DrawCommand text = Of(DrawKind::kText)[0];
  EXPECT_EQ(text.text, "enter phone");
  EXPECT_TRUE(ColorNear(text.color, ParseHexColor("#999999", 100)));
  EXPECT_EQ(text.rect, (RectF{100, 50, 300, 90}));
  EXPECT_EQ(text.format.align, TextAlign::kCenter);
  EXPECT_EQ(text.format.paragraph_align, ParagraphAlign::kCenter);
  EXPECT_EQ(text.format.family, "Microsoft YaHei");
  EXPECT_EQ(text.format.size, 20);

  const InputState& input = widgets.inputs.at("phone");
  EXPECT_FLOAT_EQ(input.char_width, 12);
  EXPECT_FLOAT_EQ(input.text_x, 200);
  EXPECT_EQ(input.max_length, 11);
  ASSERT_EQ(Of(DrawKind::kLine).size(), 1u);  // the caret in the middle
  EXPECT_EQ(Of(DrawKind::kLine)[0].from, (PointF{200, 58}));
  EXPECT_EQ(Of(DrawKind::kLine)[0].to, (PointF{200, 82}));
  EXPECT_EQ(Of(DrawKind::kLine)[0].stroke_width, 1);
  EXPECT_EQ(Of(DrawKind::kLine)[0].color, (Color{0, 0, 0, 1}));
}

TEST_F(UiTextInputDrawing, TextPlacesByAlignment) {
  const struct {
    const char* type;
    const char* align;
    float text_x;
    RectF box;
    TextAlign text_align;
  } cases[] = {
      {"input", "", 200 - 18, {100, 50, 300, 90}, TextAlign::kCenter},  // empty: centred; 3 x 12 wide
      {"input", "center", 182, {100, 50, 300, 90}, TextAlign::kCenter},
      {"input", "left", 110, {110, 50, 290, 90}, TextAlign::kLeading},
      {"text_input", "right", 110 + 180 - 36, {110, 50, 290, 90}, TextAlign::kTrailing},
      {"input", "justify", 110, {110, 50, 290, 90}, TextAlign::kLeading},
      {"phone_input", "right", 182, {100, 50, 300, 90}, TextAlign::kCenter},
  };
  for (const auto& c : cases) {
    widgets = WidgetState{};
    widgets.inputs["phone"].text = "138";
    LayoutBlock block = InputBlock(c.type);
    block.align = c.align;
    block.color = "#333333";
    Draw(block);
    EXPECT_FLOAT_EQ(widgets.inputs.at("phone").text_x, c.text_x) << c.type << " " << c.align;
    ASSERT_EQ(Of(DrawKind::kText).size(), 1u);
    const DrawCommand text = Of(DrawKind::kText)[0];
    EXPECT_EQ(text.text, "138");
    EXPECT_EQ(text.rect, c.box) << c.type << " " << c.align;
    EXPECT_EQ(text.format.align, c.text_align) << c.type << " " << c.align;
    EXPECT_TRUE(ColorNear(text.color, ParseHexColor("#333333", 100)));
    EXPECT_TRUE(Of(DrawKind::kLine).empty());  // not focused: no caret
  }
}

TEST_F(UiTextInputDrawing, TextStyleAndDefaultColour) {
  widgets.inputs["phone"].text = "1";
  LayoutBlock block = InputBlock();
  block.bold = 1;
  block.italic = 1;
  Draw(block);
  const DrawCommand text = Of(DrawKind::kText).at(0);
  EXPECT_EQ(text.format.weight, 700);
  EXPECT_TRUE(text.format.italic);
  EXPECT_TRUE(ColorNear(text.color, Color{0, 0, 0, 1}));

  block.placeholder.clear();  // nothing to show: no text at all
  widgets.inputs["phone"].text.clear();
  Draw(block);
  EXPECT_TRUE(Of(DrawKind::kText).empty());
}

TEST_F(UiTextInputDrawing, SelectionAndCaretOfTheFocusedField) {
  InputState& input = widgets.inputs["phone"];
  input.text = "13800";
  input.caret = 1;
  input.sel_start = 4;
  input.sel_end = 1;
  LayoutBlock block = InputBlock("input");
  block.align = "left";
  Draw(block);
  EXPECT_EQ(Of(DrawKind::kFillRect).size(), 1u);  // unfocused: no selection shown

  FocusInput(widgets, "phone");
  Draw(block, 1000);
  const std::vector<DrawCommand> fills = Of(DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[1].rect, (RectF{110 + 12, 54, 110 + 48, 86}));
  EXPECT_TRUE(ColorNear(fills[1].color, ParseHexColor("#1890ff", 25)));
  EXPECT_EQ(Of(DrawKind::kLine).at(0).from, (PointF{122, 58}));

  // The selection is drawn under the text.
  const std::vector<DrawCommand>& all = surface.commands();
  size_t selection_at = 0, text_at = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].kind == DrawKind::kFillRect) selection_at = i;
    if (all[i].kind == DrawKind::kText) text_at = i;
  }
  EXPECT_LT(selection_at, text_at);
}

TEST_F(UiTextInputDrawing, CaretBlinksOnTheAbsoluteTick) {
  FocusInput(widgets, "phone");
  const struct {
    uint32_t now;
    bool shown;
    uint32_t next_blink;  // the frame the caret asks for
  } cases[] = {{0, true, 500},     {499, true, 500},   {500, false, 1000},
               {999, false, 1000}, {1000, true, 1500}, {4294967295u, true, 204}};
  for (const auto& c : cases) {
    Draw(InputBlock(), c.now);
    EXPECT_EQ(Of(DrawKind::kLine).size(), c.shown ? 1u : 0u) << c.now;
    EXPECT_TRUE(AnyChangeScheduled(schedule)) << c.now;
    EXPECT_EQ(EarliestChangeAt(schedule), c.next_blink) << c.now;
  }
  // Typing does not restart the blink.
  OnChar(widgets, '1');
  Draw(InputBlock(), 700);
  EXPECT_TRUE(Of(DrawKind::kLine).empty());
  // Without the focus nothing blinks, and no frame is asked for.
  FocusInput(widgets, "");
  Draw(InputBlock(), 700);
  EXPECT_FALSE(AnyChangeScheduled(schedule));
}

// A field lower than the caret's margins (8 DIPs above and below) draws the caret from below
// its middle upwards; the frame it asks for to blink it still covers it, the right way up.
TEST_F(UiTextInputDrawing, TheCaretOfALowFieldAsksForItsOwnBox) {
  FocusInput(widgets, "phone");
  LayoutBlock block = InputBlock();
  block.h = 10;
  Draw(block, 0);
  const std::vector<DrawCommand> lines = Of(DrawKind::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].from.y, 58);
  EXPECT_EQ(lines[0].to.y, 52);
  ASSERT_EQ(schedule.count, 1u);
  const float x = lines[0].from.x;
  EXPECT_EQ(schedule.changes[0].area, (RectF{x - 2, 50, x + 2, 60}));
  EXPECT_EQ(AreaDueBy(schedule, 500), (RectF{x - 2, 50, x + 2, 60}));
}

TEST_F(UiTextInputDrawing, BorderFollowsFocusAndHover) {
  const Color focus = ParseHexColor("#1890ff", 100);
  const Color hover = ParseHexColor("#40a9ff", 100);
  const Color own = ParseHexColor("#d9d9d9", 100);
  const struct {
    const char* name;
    const char* border;
    int32_t border_w, border_width;
    bool focused;
    PointF cursor;
    bool stroked;
    Color color;
    float width;
  } cases[] = {
      {"plain", "#d9d9d9", 1, 1, false, {0, 0}, true, own, 1},
      {"plain thick", "#d9d9d9", 3, 1, false, {0, 0}, true, own, 3},
      {"border_width when border_w is 1", "#d9d9d9", 1, 4, false, {0, 0}, true, own, 4},
      {"at least 1", "#d9d9d9", 0, 0, false, {0, 0}, true, own, 1},
      {"no border", "", 1, 1, false, {0, 0}, false, own, 0},
      {"hovered", "#d9d9d9", 1, 1, false, {300, 90}, true, hover, 1},
      {"hovered without border", "", 3, 1, false, {150, 60}, true, hover, 3},
      {"focused", "#d9d9d9", 5, 1, true, {0, 0}, true, focus, 2},
      {"focused and hovered", "", 1, 1, true, {150, 60}, true, focus, 2},
  };
  for (const auto& c : cases) {
    widgets = WidgetState{};
    if (c.focused) FocusInput(widgets, "phone");
    cursor = c.cursor;
    LayoutBlock block = InputBlock();
    block.border = c.border;
    block.border_w = c.border_w;
    block.border_width = c.border_width;
    Draw(block, 600);
    const std::vector<DrawCommand> strokes = Of(DrawKind::kStrokeRect);
    ASSERT_EQ(strokes.size(), c.stroked ? 1u : 0u) << c.name;
    if (!c.stroked) continue;
    EXPECT_EQ(strokes[0].rect, (RectF{100, 50, 300, 90})) << c.name;
    EXPECT_TRUE(ColorNear(strokes[0].color, c.color)) << c.name;
    EXPECT_EQ(strokes[0].stroke_width, c.width) << c.name;
  }
}

TEST_F(UiTextInputDrawing, RoundedBoxAndAlphas) {
  LayoutBlock block = InputBlock();
  block.radius = 6;
  block.bg = "#f0f0f0";
  block.bg_alpha = 50;
  block.border = "#d9d9d9";
  block.border_alpha = 40;
  Draw(block);
  ASSERT_EQ(Of(DrawKind::kFillRoundedRect).size(), 1u);
  EXPECT_EQ(Of(DrawKind::kFillRoundedRect)[0].corner_radius, 6);
  EXPECT_TRUE(ColorNear(Of(DrawKind::kFillRoundedRect)[0].color, ParseHexColor("#f0f0f0", 50)));
  ASSERT_EQ(Of(DrawKind::kStrokeRoundedRect).size(), 1u);
  EXPECT_TRUE(ColorNear(Of(DrawKind::kStrokeRoundedRect)[0].color, ParseHexColor("#d9d9d9", 40)));
  EXPECT_TRUE(Of(DrawKind::kFillRect).empty());
}

TEST_F(UiTextInputDrawing, NameIsTheIdOrTheType) {
  LayoutBlock block = InputBlock("text_input");
  block.id.clear();
  Draw(block);
  EXPECT_EQ(widgets.inputs.count("text_input"), 1u);
  EXPECT_EQ(BlockKeyOf(InputBlock()), "phone");
}

}  // namespace
