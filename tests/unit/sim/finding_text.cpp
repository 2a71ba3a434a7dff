#include "sim/finding_text.h"

#include <cstdio>

namespace {

const char* KindName(DrawKind kind) {
  switch (kind) {
    case DrawKind::kClear:
      return "clear";
    case DrawKind::kFillRect:
      return "fill-rect";
    case DrawKind::kStrokeRect:
      return "stroke-rect";
    case DrawKind::kFillRoundedRect:
      return "fill-rounded-rect";
    case DrawKind::kStrokeRoundedRect:
      return "stroke-rounded-rect";
    case DrawKind::kLine:
      return "line";
    case DrawKind::kFillEllipse:
      return "fill-ellipse";
    case DrawKind::kStrokeEllipse:
      return "stroke-ellipse";
    case DrawKind::kFillPath:
      return "fill-path";
    case DrawKind::kStrokePath:
      return "stroke-path";
    case DrawKind::kText:
      return "text";
    case DrawKind::kPushClip:
      return "push-clip";
    case DrawKind::kPopClip:
      return "pop-clip";
    case DrawKind::kPushLayer:
      return "push-layer";
    case DrawKind::kPopLayer:
      return "pop-layer";
    case DrawKind::kBitmap:
      return "bitmap";
  }
  return "?";
}

}  // namespace

std::string RectText(const RectF& r) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%g,%g)-(%g,%g)", r.left, r.top, r.right, r.bottom);
  return text;
}

std::string DescribeCommand(const DrawCommand& command, const RectF& area) {
  std::string text = std::string(KindName(command.kind)) + " over " + RectText(area);
  if (command.kind == DrawKind::kText) text += " '" + command.text + "'";
  char colour[64];
  std::snprintf(colour, sizeof(colour), " rgba(%g,%g,%g,%g)", command.color.r, command.color.g,
                command.color.b, command.color.a);
  return text + colour;
}

std::string DescribeTarget(const ClickTarget& target) {
  return "target " + std::to_string(static_cast<int>(target.action)) + " '" + target.payload + "' at " +
         RectText(target.rect);
}

std::string DescribeObject(const AccessibleObject& object) {
  return "object role " + std::to_string(static_cast<int>(object.role)) + " '" + object.name + "' value '" +
         object.value + "' states " + std::to_string(object.states) + " at " + RectText(object.rect);
}
