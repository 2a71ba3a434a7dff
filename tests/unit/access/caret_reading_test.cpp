// The system caret that magnifiers and readers follow stands where the focused field draws its
// caret: for every alignment and caret position, blinking or not, in whole pixels at the
// window's DPI; and there is none once the focus leaves the field or the page changes.

#include "access/caret_reading.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "access/reader_geometry.h"
#include "purchase/flow_fixture.h"
#include "purchase/keyboard.h"
#include "widgets/text_input.h"

namespace flow_test {
namespace {

constexpr Tick kCaretShown = 100000;   // (now / 500) even: the caret is drawn
constexpr Tick kCaretHidden = 100500;  // odd: the caret blinks off

class CaretReading : public FlowTest {
 protected:
  // The default home page's field (100, 100, 200 x 40) at 20 DIPs: a digit is 12 DIPs wide.
  LayoutBlock& Field() { return session.layout.home.blocks[1]; }

  void SetUp() override {
    FlowTest::SetUp();
    Field().size = 20;
  }

  // The field focused with `text` and the caret at `caret`, then a frame at `now`.
  void FocusWith(const std::string& text, int32_t caret, Tick now = kCaretShown) {
    DrawFrame();
    FocusInput(widgets, "phone");
    widgets.inputs["phone"].text = text;
    widgets.inputs["phone"].caret = caret;
    clock_now = now;
    DrawFrame();
  }
};

bool operator==(const RectF& a, const std::optional<RectF>& b) { return b && a == *b; }

TEST_F(CaretReading, LiesOverTheCaretTheFieldDraws) {
  struct Case {
    const char* name;
    std::string type, align;
    int32_t h;
    std::string text;
    int32_t caret;
    RectF expect;  // the 1-DIP line from y + 8 to y + h - 8, half a DIP either side of its x
  };
  const Case cases[] = {
      {"empty phone field: the middle", "phone_input", "", 40, "", 0, {199.5f, 108, 200.5f, 132}},
      {"phone field, after three digits", "phone_input", "left", 40, "138", 3, {217.5f, 108, 218.5f, 132}},
      {"phone field, after the first of five", "phone_input", "", 40, "13800", 1, {181.5f, 108, 182.5f, 132}},
      {"left-aligned field", "input", "left", 40, "138", 2, {133.5f, 108, 134.5f, 132}},
      {"right-aligned field, at the start", "input", "right", 40, "138", 0, {253.5f, 108, 254.5f, 132}},
      {"a lower field", "input", "center", 30, "13", 2, {211.5f, 108, 212.5f, 122}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field().type = c.type;
    Field().align = c.align;
    Field().h = c.h;
    FocusWith(c.text, c.caret);
    EXPECT_TRUE(c.expect == CaretNow(ui));
    const std::vector<DrawCommand> lines = surface.CommandsOfKind(DrawKind::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from.x, (c.expect.left + c.expect.right) / 2);
    EXPECT_EQ(lines[0].to.x, lines[0].from.x);
    EXPECT_EQ(lines[0].from.y, c.expect.top);
    EXPECT_EQ(lines[0].to.y, c.expect.bottom);
    EXPECT_EQ(lines[0].stroke_width, c.expect.right - c.expect.left);
  }
}

TEST_F(CaretReading, StaysWhileTheDrawnCaretBlinksOffAndFollowsTyping) {
  FocusWith("138", 3, kCaretHidden);
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kLine).empty());
  EXPECT_TRUE((RectF{217.5f, 108, 218.5f, 132}) == CaretNow(ui));
  // A fourth digit: the centred text moves left by half a digit, the caret right by one.
  OnChar(widgets, '8');
  DrawFrame();
  EXPECT_TRUE((RectF{223.5f, 108, 224.5f, 132}) == CaretNow(ui));
}

TEST_F(CaretReading, InWholePixelsAtTheWindowsDpi) {
  const RectF caret{199.5f, 108, 200.5f, 132};  // the empty phone field's
  struct Case {
    int32_t dpi;
    PixelRect expect;  // every pixel the antialiased line touches
  };
  const Case cases[] = {
      {96, {199, 108, 201, 132}},
      {144, {299, 162, 301, 198}},
      {192, {399, 216, 401, 264}},
      {0, {199, 108, 201, 132}},  // unknown: 96
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(PixelsInView(caret, PointF{}, c.dpi), c.expect);
  }
  // Off the pixel grid the line still touches two pixels.
  EXPECT_EQ(PixelsInView(RectF{217.5f, 108, 218.5f, 132}, PointF{}, 144), (PixelRect{326, 162, 328, 198}));
}

// One home page for each case of a table.
class CaretWorld : public CaretReading {
 public:
  using CaretReading::Click;
  using CaretReading::DrawFrame;
  using CaretReading::FocusWith;
  using CaretReading::Reply;
  using CaretReading::RunUntil;
  using FlowTest::clock_now;
  using FlowTest::session;
  using FlowTest::ui;
  using FlowTest::widgets;

  void TestBody() override {}
  void Start() { SetUp(); }
};

TEST(CaretReadingFocus, NoneWithoutAFocusedFieldOnThePageShown) {
  struct Case {
    const char* name;
    std::function<void(CaretWorld&)> then;
  };
  const Case cases[] = {
      {"a click beside the field", [](CaretWorld& w) { w.Click(600, 500); }},
      {"Tab to the button after it",
       [](CaretWorld& w) { HandleKey(w.ui, kKeyTab, false, false, w.clock_now); }},
      {"Enter: the scan page opens",
       [](CaretWorld& w) {
         w.Reply("check_order", LookupReply(false));
         w.Reply("create_order", CreatedReply("A1"));
         w.widgets.inputs["phone"].text = "13800138000";
         HandleKey(w.ui, kKeyReturn, false, false, w.clock_now);
         w.RunUntil(w.clock_now + 2500);
         ASSERT_EQ(w.session.page(), Page::kScan);
         EXPECT_EQ(w.widgets.focused_input, "phone");  // the field keeps the focus it had
         EXPECT_FALSE(CaretNow(w.ui)) << "not even before a frame shows the new page";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaretWorld w;
    w.Start();
    w.DrawFrame();
    EXPECT_FALSE(CaretNow(w.ui)) << "nothing focused yet";
    w.FocusWith("138", 3);
    ASSERT_TRUE(CaretNow(w.ui));
    c.then(w);
    w.DrawFrame();
    EXPECT_FALSE(CaretNow(w.ui));
  }
}

}  // namespace
}  // namespace flow_test
