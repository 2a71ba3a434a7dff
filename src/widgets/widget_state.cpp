#include "widgets/widget_state.h"

#include <algorithm>
#include <limits>

void OnMouseDown(WidgetState& widgets, int32_t x, int32_t y) {
  widgets.event_x = x;
  widgets.event_y = y;
  widgets.mouse_down_pending = true;
  widgets.button_held = true;
  widgets.keyed_press = false;
}

void OnMouseUp(WidgetState& widgets, int32_t x, int32_t y) {
  widgets.event_x = x;
  widgets.event_y = y;
  widgets.mouse_up_pending = true;
  widgets.button_held = false;
}

void CancelPress(WidgetState& widgets) {
  widgets.button_held = false;
  for (auto& entry : widgets.buttons) entry.second.armed = false;
  for (auto& entry : widgets.inputs) entry.second.selecting = false;
}

void AddWheel(WidgetState& widgets, int32_t delta) {
  // Units pile up while no popup takes them; a wrapped sum would scroll the wrong way.
  const int64_t sum = int64_t{widgets.wheel_delta} + delta;
  widgets.wheel_delta = static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t TakeWheel(WidgetState& widgets) {
  const int32_t taken = widgets.wheel_delta;
  widgets.wheel_delta = 0;
  return taken;
}

void EndFrame(WidgetState& widgets) {
  widgets.mouse_down_pending = false;
  widgets.mouse_up_pending = false;
  widgets.keyed_press = false;
}
