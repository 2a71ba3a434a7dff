#include "widgets/button_widget.h"

#include <gtest/gtest.h>

namespace {

// The button of every case: (100, 50) to (200, 90).
ButtonFeedback Frame(WidgetState& widgets, PointF cursor) {
  const ButtonFeedback feedback = DoButton(widgets, "buy", 100, 50, 100, 40, cursor);
  EndFrame(widgets);
  return feedback;
}

TEST(UiDoButton, HoverIncludesAllFourEdges) {
  const struct {
    PointF cursor;
    bool hover;
  } cases[] = {
      {{100, 50}, true},     {{200, 90}, true},     {{150, 70}, true},     {{99.9f, 70}, false},
      {{200.1f, 70}, false}, {{150, 49.9f}, false}, {{150, 90.1f}, false},
  };
  for (const auto& c : cases) {
    WidgetState widgets;
    const ButtonFeedback feedback = Frame(widgets, c.cursor);
    EXPECT_EQ(feedback.hover, c.hover) << c.cursor.x << "," << c.cursor.y;
    EXPECT_FALSE(feedback.pressed);
    EXPECT_EQ(widgets.buttons["buy"].hover, c.hover);
  }
}

TEST(UiDoButton, HeldPressDarkensOnlyWhileTheCursorIsOnTheButton) {
  WidgetState widgets;
  const PointF on{150, 70};
  const PointF off{300, 70};
  OnMouseDown(widgets, 150, 70);
  EXPECT_TRUE(Frame(widgets, on).pressed);
  EXPECT_TRUE(widgets.buttons["buy"].armed);
  EXPECT_TRUE(Frame(widgets, on).pressed);  // later frames while still held
  const ButtonFeedback away = Frame(widgets, off);
  EXPECT_FALSE(away.pressed);
  EXPECT_FALSE(away.hover);
  EXPECT_TRUE(widgets.buttons["buy"].armed);
  EXPECT_TRUE(Frame(widgets, on).pressed);  // back on it
  OnMouseUp(widgets, 150, 70);
  const ButtonFeedback released = Frame(widgets, on);
  EXPECT_FALSE(released.pressed);
  EXPECT_TRUE(released.hover);
  EXPECT_FALSE(widgets.buttons["buy"].armed);
}

TEST(UiDoButton, PressDraggedOntoTheButtonDoesNotArmIt) {
  WidgetState widgets;
  OnMouseDown(widgets, 300, 70);
  EXPECT_FALSE(Frame(widgets, PointF{300, 70}).pressed);
  const ButtonFeedback dragged = Frame(widgets, PointF{150, 70});
  EXPECT_TRUE(dragged.hover);
  EXPECT_FALSE(dragged.pressed);
}

TEST(UiDoButton, ArmingLooksAtTheCursorNotTheRecordedPress) {
  // The press was recorded outside, but by the time the frame draws the cursor is inside.
  WidgetState widgets;
  OnMouseDown(widgets, 300, 70);
  EXPECT_TRUE(Frame(widgets, PointF{150, 70}).pressed);
}

TEST(UiDoButton, PressAndReleaseInOneFrameLeaveTheButtonUnarmed) {
  WidgetState widgets;
  OnMouseDown(widgets, 150, 70);
  OnMouseUp(widgets, 150, 70);
  EXPECT_FALSE(Frame(widgets, PointF{150, 70}).pressed);
  EXPECT_FALSE(widgets.buttons["buy"].armed);
}

TEST(UiDoButton, ButtonsWithoutAnIdShareOneEntry) {
  WidgetState widgets;
  OnMouseDown(widgets, 10, 10);
  DoButton(widgets, "", 0, 0, 20, 20, PointF{10, 10});
  EndFrame(widgets);
  // A second id-less button, which never saw the press itself, shows the same armed state.
  const ButtonFeedback other = DoButton(widgets, "", 0, 0, 40, 40, PointF{30, 30});
  EXPECT_TRUE(other.pressed);
  EXPECT_EQ(widgets.buttons.size(), 1u);
}

}  // namespace
