#include "purchase/press_target.h"

#include <optional>

#include "purchase/click_actions.h"
#include "widgets/keyboard_focus.h"

namespace {

// A point where the target lies on top: its centre, or else the first of a grid over it.
std::optional<PointF> PointOnTop(const HitList& hits, size_t index) {
  const ClickTarget& target = hits.targets[index];
  const RectF& r = target.rect;
  constexpr int kSteps = 8;
  const float cx = (r.left + r.right) / 2;
  const float cy = (r.top + r.bottom) / 2;
  auto on_top = [&](float x, float y) {
    return TopmostAt(hits, static_cast<int32_t>(x), static_cast<int32_t>(y)) == &target;
  };
  if (on_top(cx, cy)) return PointF{cx, cy};
  for (int i = 1; i < kSteps; ++i) {
    for (int j = 1; j < kSteps; ++j) {
      const float x = r.left + (r.right - r.left) * static_cast<float>(i) / kSteps;
      const float y = r.top + (r.bottom - r.top) * static_cast<float>(j) / kSteps;
      if (on_top(x, y)) return PointF{x, y};
    }
  }
  return std::nullopt;
}

}  // namespace

bool PressTarget(UiContext& ui, int32_t index, Tick now) {
  if (!ui.widgets || !ui.hits || index < 0 || static_cast<size_t>(index) >= ui.hits->targets.size())
    return false;
  const std::optional<PointF> at = PointOnTop(*ui.hits, static_cast<size_t>(index));
  if (!at) return false;
  FocusTarget(*ui.widgets, *ui.hits, index);
  const int32_t x = static_cast<int32_t>(at->x);
  const int32_t y = static_cast<int32_t>(at->y);
  OnMouseDown(*ui.widgets, x, y);
  ui.widgets->keyed_press = true;
  HandleClick(ui, x, y, now);
  return true;
}
