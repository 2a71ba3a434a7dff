#include "ui/button_widget.h"

ButtonFeedback DoButton(WidgetState& widgets, const std::string& name, float x, float y, float w, float h,
                        PointF cursor) {
  ButtonState& state = widgets.buttons[name];
  state.hover = x <= cursor.x && cursor.x <= x + w && y <= cursor.y && cursor.y <= y + h;
  if (widgets.mouse_down_pending && state.hover) state.armed = true;
  state.pressed = state.armed && widgets.button_held && state.hover;
  if (widgets.mouse_up_pending && state.armed) state.armed = false;
  return ButtonFeedback{state.hover, state.pressed};
}
