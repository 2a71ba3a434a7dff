#include "widgets/button_widget.h"

ButtonFeedback DoButton(WidgetState& widgets, const std::string& name, float x, float y, float w, float h,
                        PointF cursor) {
  ButtonState& state = widgets.buttons[name];
  state.hover = RectContains(RectFromXywh(x, y, w, h), cursor.x, cursor.y);
  if (widgets.mouse_down_pending && state.hover) state.armed = true;
  state.pressed = state.armed && widgets.button_held && state.hover;
  if (widgets.mouse_up_pending && state.armed) state.armed = false;
  return ButtonFeedback{state.hover, state.pressed};
}
