#include "widgets/dropdown_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_popup_host.h"
#include "gfx/colors.h"
#include "gfx/draw_test_support.h"
#include "widgets/dropdown.h"

namespace {

LayoutBlock ListBlock(int32_t option_count) {
  LayoutBlock block;
  block.type = "dropdown";
  block.id = "version";
  block.x = 100;
  block.y = 200;
  block.w = 240;
  block.h = 40;
  block.size = 15;
  block.border = "#d9d9d9";
  block.border_alpha = 30;  // not used by the list
  for (int32_t i = 0; i < option_count; ++i) block.options.push_back("option " + std::to_string(i));
  return block;
}

// An open dropdown with a popup drawn through the fake host, one frame per Frame().
class UiDropdownList : public ::testing::Test {
 protected:
  void Open(int32_t option_count) {
    block = ListBlock(option_count);
    SetDropdownOpen(widgets, "version", true);
  }

  void Frame(uint32_t at = 0) {
    now = at != 0 ? at : now + 16;
    schedule = FrameSchedule{};
    DrawDropdownPopup(widgets, host, ResolveBlock(block, Page::kHome), now, dpi, schedule);
  }

  DropdownPopup& Popup() { return widgets.dropdown_popups.at("version"); }

  std::vector<DrawCommand> Of(DrawKind kind) const {
    std::vector<DrawCommand> found;
    for (const DrawCommand& command : host.Commands("version")) {
      if (command.kind == kind) found.push_back(command);
    }
    return found;
  }

  std::vector<std::string> RowTexts() const {
    std::vector<std::string> texts;
    for (const DrawCommand& command : Of(DrawKind::kText)) texts.push_back(command.text);
    return texts;
  }

  void PressAt(int32_t x, int32_t y) { host.pointer = PopupPointer{x, y, true}; }
  void ReleaseAt(int32_t x, int32_t y) { host.pointer = PopupPointer{x, y, false}; }

  LayoutBlock block;
  WidgetState widgets;
  FakePopupHost host;
  uint32_t now = 10000;
  int32_t dpi = 96;
  FrameSchedule schedule;
};

TEST_F(UiDropdownList, ClosedOrEmptyDropdownOnlyHides) {
  block = ListBlock(3);
  Frame();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide version"}));
  EXPECT_TRUE(widgets.dropdown_popups.empty());

  Open(0);
  host.calls.clear();
  Frame();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide version"}));

  // Shown, then closed: the next frame hides it.
  Open(3);
  Frame();
  ASSERT_TRUE(host.popups.at("version").visible);
  SetDropdownOpen(widgets, "version", false);
  Frame();
  EXPECT_FALSE(host.popups.at("version").visible);
}

TEST_F(UiDropdownList, ThreeOptionsMakeThreeFullWidthRowsWithoutScrollbar) {
  Open(3);
  AddWheel(widgets, -120);
  Frame();
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"ensure version", "place version", "begin version", "end version"}));
  const PopupPlacement& placed = host.popups.at("version").placement;
  EXPECT_EQ(placed.left, 100);
  EXPECT_EQ(placed.top, 240);  // right below the box
  EXPECT_EQ(placed.width, 240);
  EXPECT_EQ(placed.height, 3 * 40 + 12);
  EXPECT_EQ(placed.radius, 0);
  EXPECT_EQ(placed.dpi, 96);
  EXPECT_EQ(host.popups.at("version").surface_height, 132);

  const std::vector<DrawCommand> all = host.Commands("version");
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].kind, DrawKind::kClear);
  EXPECT_EQ(all[0].color, (Color{1, 1, 1, 0}));
  const std::vector<DrawCommand> fills = Of(DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 2u);  // the background, then the selected row
  EXPECT_EQ(fills[0].rect, (RectF{0, 0, 240, 132}));
  EXPECT_TRUE(ColorNear(fills[0].color, Color{1, 1, 1, 1}));
  EXPECT_EQ(fills[1].rect, (RectF{0, 6, 240, 46}));
  EXPECT_TRUE(ColorNear(fills[1].color, ParseHexColor("#e6f7ff", 100)));
  const std::vector<DrawCommand> strokes = Of(DrawKind::kStrokeRect);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].rect, (RectF{0.5f, 0.5f, 239.5f, 131.5f}));
  EXPECT_TRUE(ColorNear(strokes[0].color, ParseHexColor("#d9d9d9", 100)));
  EXPECT_EQ(strokes[0].stroke_width, 1);

  const std::vector<DrawCommand> texts = Of(DrawKind::kText);
  ASSERT_EQ(texts.size(), 3u);
  for (size_t r = 0; r < texts.size(); ++r) {
    const float top = 6 + 40.0f * static_cast<float>(r);
    EXPECT_EQ(texts[r].text, "option " + std::to_string(r));
    EXPECT_EQ(texts[r].rect, (RectF{10, top, 230, top + 40}));
    EXPECT_EQ(texts[r].format.align, TextAlign::kLeading);
    EXPECT_EQ(texts[r].format.paragraph_align, ParagraphAlign::kCenter);
    EXPECT_EQ(texts[r].format.wrap, WordWrap::kNoWrap);
    EXPECT_EQ(texts[r].format.trimming, Trimming::kCharacter);
    EXPECT_EQ(texts[r].format.weight, 400);
    EXPECT_EQ(texts[r].format.size, 15);
    EXPECT_TRUE(ColorNear(texts[r].color, Color{0, 0, 0, 1}));
  }
  EXPECT_TRUE(Of(DrawKind::kFillRoundedRect).empty());  // no scrollbar
  EXPECT_EQ(widgets.wheel_delta, -120);                 // left for a list that scrolls
}

TEST_F(UiDropdownList, HoverAndSelectionFillRows) {
  Open(3);
  SetDropdownSelected(widgets, "version", 2);
  Frame();
  PopupMouseMove(widgets, "version", 50, 50);  // row 1
  EXPECT_EQ(Popup().hover_row, 1);
  Frame();
  std::vector<DrawCommand> fills = Of(DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_EQ(fills[1].rect, (RectF{0, 46, 240, 86}));
  EXPECT_TRUE(ColorNear(fills[1].color, ParseHexColor("#f5f5f5", 100)));
  EXPECT_EQ(fills[2].rect, (RectF{0, 86, 240, 126}));
  EXPECT_TRUE(ColorNear(fills[2].color, ParseHexColor("#e6f7ff", 100)));

  PopupMouseMove(widgets, "version", 50, 100);  // the selected row: only the selection shows
  Frame();
  EXPECT_EQ(Of(DrawKind::kFillRect).size(), 2u);

  PopupMouseMove(widgets, "version", 50, 50);
  PopupMouseLeave(widgets, "version");  // the pointer left the popup
  EXPECT_EQ(Popup().hover_row, -1);
  Frame();
  EXPECT_EQ(Of(DrawKind::kFillRect).size(), 2u);
}

TEST_F(UiDropdownList, RoundedPopupAndColours) {
  Open(3);
  block.radius = 8;
  block.option_bg = "#fafafa";
  block.bg_alpha = 10;  // the list is opaque whatever the box says
  block.color = "#123456";
  block.bold = 1;
  block.italic = 1;
  Frame();
  EXPECT_EQ(host.popups.at("version").placement.radius, 8);
  const std::vector<DrawCommand> rounded = Of(DrawKind::kFillRoundedRect);
  ASSERT_EQ(rounded.size(), 1u);
  EXPECT_EQ(rounded[0].rect, (RectF{0, 0, 240, 132}));
  EXPECT_EQ(rounded[0].corner_radius, 8);
  EXPECT_TRUE(ColorNear(rounded[0].color, ParseHexColor("#fafafa", 100)));
  ASSERT_EQ(Of(DrawKind::kStrokeRoundedRect).size(), 1u);
  EXPECT_EQ(Of(DrawKind::kStrokeRoundedRect)[0].rect, (RectF{0.5f, 0.5f, 239.5f, 131.5f}));
  const DrawCommand text = Of(DrawKind::kText).at(0);
  EXPECT_TRUE(ColorNear(text.color, ParseHexColor("#123456", 100)));
  EXPECT_EQ(text.format.weight, 400);  // rows are plain whatever the box's style
  EXPECT_FALSE(text.format.italic);

  block.border.clear();
  Frame();
  EXPECT_TRUE(Of(DrawKind::kStrokeRoundedRect).empty());
}

TEST_F(UiDropdownList, PlacementCarriesTheDpi) {
  Open(3);
  dpi = 144;
  Frame();
  EXPECT_EQ(host.popups.at("version").placement.dpi, 144);
  dpi = 0;
  Frame();
  EXPECT_EQ(host.popups.at("version").placement.dpi, 96);
}

TEST_F(UiDropdownList, TwentyFiveOptionsShowTenRowsAndAScrollbar) {
  Open(25);
  Frame();
  EXPECT_EQ(host.popups.at("version").placement.height, 412);
  EXPECT_EQ(Popup().visible_rows, 10);
  EXPECT_EQ(RowTexts().size(), 10u);
  EXPECT_EQ(RowTexts().front(), "option 0");
  EXPECT_EQ(Of(DrawKind::kText).at(0).rect, (RectF{10, 6, 220, 46}));  // room left for the bar

  const std::vector<DrawCommand> bar = Of(DrawKind::kFillRoundedRect);
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0].rect, (RectF{232, 6, 238, 406}));  // track
  EXPECT_EQ(bar[0].corner_radius, 3);
  EXPECT_TRUE(ColorNear(bar[0].color, Color{0, 0, 0, 0.05f}));
  EXPECT_EQ(bar[1].rect, (RectF{232, 6, 238, 166}));  // thumb: 10 / 25 of 400
  EXPECT_TRUE(ColorNear(bar[1].color, Color{0, 0, 0, 0.3f}));
}

TEST_F(UiDropdownList, ScrollbarArithmetic) {
  const struct {
    int32_t options, scroll_top;
    float thumb_top, thumb_length;
  } cases[] = {
      {25, 0, 6, 160},
      {25, 15, 246, 160},
      {25, 3, 54, 160},
      {11, 1, 6 + 400.0f - 4000.0f / 11, 4000.0f / 11},
      {250, 120, 6 + 380.0f * 120 / 240, 20},  // the thumb never gets shorter than 20
  };
  for (const auto& c : cases) {
    DropdownPopup popup;
    popup.target_width = 240;
    popup.option_count = c.options;
    popup.visible_rows = 10;
    popup.row_height = 40;
    popup.scroll_top = c.scroll_top;
    const PopupScrollbar bar = ScrollbarOf(popup);
    EXPECT_TRUE(bar.shown);
    EXPECT_NEAR(bar.thumb_top, c.thumb_top, 1e-3) << c.options << " at " << c.scroll_top;
    EXPECT_NEAR(bar.thumb_length, c.thumb_length, 1e-3) << c.options;
    EXPECT_FLOAT_EQ(bar.left, 232);
    EXPECT_FLOAT_EQ(bar.right, 238);
  }
  DropdownPopup small;
  small.option_count = 10;
  small.visible_rows = 10;
  EXPECT_FALSE(ScrollbarOf(small).shown);
}

TEST_F(UiDropdownList, WheelScrollsThreeOptionsANotch) {
  const struct {
    int32_t start, wheel, scroll_top;
  } cases[] = {
      {0, -120, 3},  // one notch toward the user: down the list
      {6, 120, 3},   // away: up
      {0, -60, 3},   // less than a notch still counts by its sign
      {6, 60, 3},   {6, 1, 3}, {0, -240, 6}, {0, -359, 6}, {0, -1200, 15},  // never past the last ten
      {3, 1200, 0},                                                         // nor before the first
      {4, 0, 4},
  };
  for (const auto& c : cases) {
    widgets = WidgetState{};
    host = FakePopupHost{};
    Open(25);
    Frame();
    Popup().scroll_top = c.start;
    AddWheel(widgets, c.wheel);
    Frame();
    EXPECT_EQ(Popup().scroll_top, c.scroll_top) << c.start << " wheel " << c.wheel;
    EXPECT_EQ(widgets.wheel_delta, 0);
    EXPECT_EQ(RowTexts().front(), "option " + std::to_string(c.scroll_top));
  }
}

TEST_F(UiDropdownList, WheelTurnedWhileClosedAppliesWhenOpened) {
  block = ListBlock(25);
  AddWheel(widgets, -120);
  Frame();  // closed: not taken
  EXPECT_EQ(widgets.wheel_delta, -120);
  SetDropdownOpen(widgets, "version", true);
  Frame();
  EXPECT_EQ(Popup().scroll_top, 3);
}

TEST_F(UiDropdownList, DraggingTheThumbToTheBottomShowsTheLastTen) {
  Open(25);
  PressAt(235, 50);  // on the thumb (6 .. 166)
  Frame();
  EXPECT_TRUE(Popup().dragging_thumb);
  EXPECT_EQ(Popup().drag_start_y, 50);
  EXPECT_EQ(Popup().scroll_top, 0);

  PressAt(100, 50 + 120);  // half the free track of 240; the pointer may leave the column
  Frame();
  EXPECT_EQ(Popup().scroll_top, 7);  // trunc(15 x 120 / 240)

  PressAt(100, 50 + 240);
  Frame();
  EXPECT_EQ(Popup().scroll_top, 15);
  EXPECT_EQ(RowTexts().front(), "option 15");
  EXPECT_EQ(RowTexts().back(), "option 24");
  EXPECT_EQ(Of(DrawKind::kFillRoundedRect).at(1).rect, (RectF{232, 246, 238, 406}));

  PressAt(100, 900);  // beyond the end: still the last ten
  Frame();
  EXPECT_EQ(Popup().scroll_top, 15);

  // The release over a row ends the drag and chooses nothing.
  EXPECT_FALSE(PopupRelease(widgets, "version", 100, 100));
  EXPECT_FALSE(Popup().dragging_thumb);
  EXPECT_EQ(DropdownSelected(widgets, "version"), 0);
  EXPECT_TRUE(IsDropdownOpen(widgets, "version"));
}

TEST_F(UiDropdownList, ButtonUpEndsTheDragAndDraggingUpStopsAtTheTop) {
  Open(25);
  Frame();
  Popup().scroll_top = 15;
  PressAt(235, 300);  // on the thumb at 246 .. 406
  Frame();
  ASSERT_TRUE(Popup().dragging_thumb);
  PressAt(235, 0);
  Frame();
  EXPECT_EQ(Popup().scroll_top, 0);  // 15 + trunc(15 x -300 / 240) = -3, kept at 0
  ReleaseAt(235, 0);
  Frame();
  EXPECT_FALSE(Popup().dragging_thumb);
}

TEST_F(UiDropdownList, HoldingTheButtonOnTheTrackPagesEvery200Ms) {
  Open(25);
  Frame(20000);
  PressAt(235, 400);  // on the track below the thumb (6 .. 166, then 166 .. 326)
  Frame(20300);
  EXPECT_EQ(Popup().scroll_top, 10);
  EXPECT_FALSE(Popup().dragging_thumb);
  Frame(20400);  // 100 ms later: nothing
  EXPECT_EQ(Popup().scroll_top, 10);
  Frame(20500);  // exactly 200 ms: not yet
  EXPECT_EQ(Popup().scroll_top, 10);
  Frame(20501);
  EXPECT_EQ(Popup().scroll_top, 15);  // at most the last ten
  EXPECT_TRUE(AnyChangeDueBy(schedule, 20501 + kAnimationFrameMs)) << "held, it pages on without moving";

  PressAt(235, 100);  // above the thumb (246 .. 406): pages up
  Frame(20800);
  EXPECT_EQ(Popup().scroll_top, 5);

  ReleaseAt(235, 100);  // button up: no paging
  Frame(21200);
  EXPECT_EQ(Popup().scroll_top, 5);
  EXPECT_FALSE(AnyChangeScheduled(schedule)) << "a list at rest asks for no frame";

  PressAt(231, 300);  // left of the column: not the track
  Frame(21600);
  EXPECT_EQ(Popup().scroll_top, 5);
}

TEST_F(UiDropdownList, RowUnderThePointer) {
  DropdownPopup with_bar;
  with_bar.target_width = 240;
  with_bar.target_height = 412;
  with_bar.option_count = 25;
  with_bar.visible_rows = 10;
  with_bar.row_height = 40;
  DropdownPopup plain = with_bar;
  plain.target_height = 132;
  plain.option_count = 3;
  plain.visible_rows = 3;
  const struct {
    const DropdownPopup* popup;
    int32_t x, y, row;
  } cases[] = {
      {&with_bar, 50, 5, -1},  // the band above the rows
      {&with_bar, 50, 6, 0},    {&with_bar, 50, 45, 0},   {&with_bar, 50, 46, 1}, {&with_bar, 50, 405, 9},
      {&with_bar, 50, 406, -1},                            // the band below
      {&with_bar, 231, 50, 1},  {&with_bar, 232, 50, -1},  // the scrollbar column
      {&with_bar, -1, 50, -1},  {&with_bar, 0, 50, 1},    {&plain, 239, 50, 1},   {&plain, 240, 50, -1},
      {&plain, 235, 50, 1},     {&plain, 50, 125, 2},     {&plain, 50, 126, -1},  {&plain, 50, -30, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PopupRowAt(*c.popup, c.x, c.y), c.row) << c.x << "," << c.y << " of " << c.popup->option_count;
  }
  DropdownPopup flat = plain;
  flat.row_height = 0;  // never divides by zero
  EXPECT_EQ(PopupRowAt(flat, 50, 8), 2);
}

TEST_F(UiDropdownList, ReleaseOnARowChoosesItsOption) {
  Open(25);
  Frame();
  Popup().scroll_top = 3;
  EXPECT_TRUE(PopupRelease(widgets, "version", 50, 6 + 2 * 40 + 1));
  EXPECT_EQ(DropdownSelected(widgets, "version"), 5);
  EXPECT_FALSE(IsDropdownOpen(widgets, "version"));
  Frame();
  EXPECT_FALSE(host.popups.at("version").visible);
}

TEST_F(UiDropdownList, ReleaseOffTheRowsKeepsTheListOpen) {
  Open(25);
  Frame();
  const struct { int32_t x, y; } misses[] = {{50, 2}, {50, 408}, {235, 100}, {-5, 100}};
  for (const auto& m : misses) {
    EXPECT_FALSE(PopupRelease(widgets, "version", m.x, m.y)) << m.x << "," << m.y;
    EXPECT_TRUE(IsDropdownOpen(widgets, "version"));
    EXPECT_EQ(DropdownSelected(widgets, "version"), 0);
  }
  EXPECT_FALSE(PopupRelease(widgets, "other", 50, 50));  // no record: nothing
  EXPECT_EQ(widgets.dropdowns.count("other"), 0u);
}

TEST_F(UiDropdownList, ScrollSurvivesReopeningButNotANewWindow) {
  Open(25);
  Frame();
  Popup().scroll_top = 9;
  Popup().hover_row = 2;
  SetDropdownOpen(widgets, "version", false);
  Frame();
  SetDropdownOpen(widgets, "version", true);
  Frame();
  EXPECT_EQ(Popup().scroll_top, 9);
  EXPECT_EQ(Popup().hover_row, 2);

  host.LoseWindow("version");
  Frame();
  EXPECT_EQ(Popup().scroll_top, 0);
  EXPECT_EQ(Popup().hover_row, -1);
}

// The main window moves while the list is open: the list closes and its popup is hidden at
// once, not at the next frame, so nothing is left floating at the old place to take a click.
TEST_F(UiDropdownList, MovingTheWindowClosesTheOpenList) {
  Open(3);
  SetDropdownOpen(widgets, "closed", false);
  Frame();
  ASSERT_TRUE(host.popups.at("version").visible);
  host.calls.clear();

  EXPECT_TRUE(CloseOpenLists(widgets, &host));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide version"}));
  EXPECT_FALSE(host.popups.at("version").visible);
  EXPECT_FALSE(IsDropdownOpen(widgets, "version"));
  EXPECT_EQ(DropdownSelected(widgets, "version"), 0) << "closing chooses nothing";

  host.calls.clear();
  EXPECT_FALSE(CloseOpenLists(widgets, &host)) << "nothing open: nothing to redraw";
  EXPECT_TRUE(host.calls.empty());
  Frame();
  EXPECT_FALSE(host.popups.at("version").visible) << "the next frame does not bring it back";

  SetDropdownOpen(widgets, "version", true);
  EXPECT_TRUE(CloseOpenLists(widgets, nullptr)) << "without a host the state still closes";
  EXPECT_FALSE(IsDropdownOpen(widgets, "version"));
}

TEST_F(UiDropdownList, NothingIsDrawnWithoutWindowOrSurface) {
  Open(25);
  AddWheel(widgets, -120);
  host.creation_fails = true;
  Frame();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ensure version"}));
  EXPECT_TRUE(widgets.dropdown_popups.empty());

  host.creation_fails = false;
  host.surface_fails = true;
  host.calls.clear();
  Frame();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ensure version", "place version", "begin version"}));
  EXPECT_EQ(widgets.wheel_delta, -120);  // kept for a frame that can draw

  host.surface_fails = false;
  Frame();
  EXPECT_EQ(Popup().scroll_top, 3);
  EXPECT_EQ(host.popups.at("version").draws_ended, 1);
}

}  // namespace
