#include "widgets/widget_state.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(UiWidgetState, StartsEmpty) {
  const WidgetState widgets;
  EXPECT_TRUE(widgets.buttons.empty());
  EXPECT_TRUE(widgets.inputs.empty());
  EXPECT_TRUE(widgets.dropdowns.empty());
  EXPECT_TRUE(widgets.focused_input.empty());
  EXPECT_EQ(widgets.wheel_delta, 0);
  EXPECT_FALSE(widgets.mouse_down_pending);
  EXPECT_FALSE(widgets.mouse_up_pending);
  EXPECT_FALSE(widgets.button_held);
  EXPECT_EQ(widgets.event_x, 0);
  EXPECT_EQ(widgets.event_y, 0);
}

TEST(UiWidgetState, PressAndReleaseRecordPositionAndHeldButton) {
  WidgetState widgets;
  OnMouseDown(widgets, 10, 20);
  EXPECT_TRUE(widgets.mouse_down_pending);
  EXPECT_FALSE(widgets.mouse_up_pending);
  EXPECT_TRUE(widgets.button_held);
  EXPECT_EQ(widgets.event_x, 10);
  EXPECT_EQ(widgets.event_y, 20);

  OnMouseUp(widgets, -5, 30);
  EXPECT_TRUE(widgets.mouse_down_pending);  // both seen by the same frame
  EXPECT_TRUE(widgets.mouse_up_pending);
  EXPECT_FALSE(widgets.button_held);
  EXPECT_EQ(widgets.event_x, -5);
  EXPECT_EQ(widgets.event_y, 30);
}

TEST(UiWidgetState, EndFrameForgetsOnlyThePendingEvents) {
  WidgetState widgets;
  OnMouseDown(widgets, 7, 8);
  widgets.wheel_delta = 240;
  widgets.focused_input = "phone_input";
  EndFrame(widgets);
  EXPECT_FALSE(widgets.mouse_down_pending);
  EXPECT_FALSE(widgets.mouse_up_pending);
  EXPECT_TRUE(widgets.button_held);  // still down across frames
  EXPECT_EQ(widgets.event_x, 7);
  EXPECT_EQ(widgets.event_y, 8);
  EXPECT_EQ(widgets.wheel_delta, 240);
  EXPECT_EQ(widgets.focused_input, "phone_input");
}

TEST(UiWidgetState, WheelUnitsAccumulateUntilTaken) {
  WidgetState widgets;
  AddWheel(widgets, 120);
  AddWheel(widgets, 120);
  AddWheel(widgets, -120);
  EndFrame(widgets);  // frames do not drop wheel units
  EXPECT_EQ(TakeWheel(widgets), 120);
  EXPECT_EQ(widgets.wheel_delta, 0);
  EXPECT_EQ(TakeWheel(widgets), 0);
}

TEST(UiWidgetState, WheelSumSaturatesInsteadOfWrapping) {
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  const struct {
    int32_t start, delta, expected;
  } cases[] = {
      {kMax - 100, 120, kMax},
      {kMin + 100, -120, kMin},
      {kMax, kMin, -1},
      {-120, 120, 0},
  };
  for (const auto& c : cases) {
    WidgetState widgets;
    widgets.wheel_delta = c.start;
    AddWheel(widgets, c.delta);
    EXPECT_EQ(widgets.wheel_delta, c.expected) << c.start << " + " << c.delta;
  }
}

}  // namespace
