/*
 * Maps the keyboard focus, kept in the widgets as ids or as an action, payload and ordinal, onto
 * the click targets of the last drawn frame, and turns a key press into a click. FocusOrder
 * filters the frame's readable objects down to reachable targets, and FocusedTarget searches that
 * order for the one the stored focus describes. FocusTarget writes the focus in the form Matches
 * reads back, so the two must change together. PressTarget finds an uncovered point, moves the
 * focus, then sends a mouse press and a click there.
 */
#include "ui/keyboard_focus.h"

#include <optional>

#include "ui/click_actions.h"
#include "ui/page_hits.h"
#include "ui/text_input.h"

namespace {

bool InModal(ClickAction action) {
  return action == ClickAction::kModalAccept || action == ClickAction::kModalReject ||
         action == ClickAction::kModalClose;
}

// Which of the earlier targets with the same action and payload this one follows.
int32_t OrdinalOf(const HitList& hits, size_t index) {
  const ClickTarget& target = hits.targets[index];
  int32_t ordinal = 0;
  // With equal targets at indexes 2, 5 and 9, index 9 gets ordinal 2 and index 2 gets 0.
  for (size_t i = 0; i < index; ++i) {
    if (hits.targets[i].action == target.action && hits.targets[i].payload == target.payload) ++ordinal;
  }
  return ordinal;
}

// Inputs and dropdowns match by id alone, other targets also by ordinal. An empty stored id means
// no focus, so it must not match a target whose payload is empty too.
bool Matches(const WidgetState& widgets, const HitList& hits, size_t index) {
  const ClickTarget& target = hits.targets[index];
  switch (target.action) {
    case ClickAction::kFocusInput:
      return !widgets.focused_input.empty() && widgets.focused_input == target.payload;
    case ClickAction::kToggleDropdown:
      return !widgets.focused_dropdown.empty() && widgets.focused_dropdown == target.payload;
    default: {
      const TargetFocus& focus = widgets.focused_target;
      return focus.set && focus.action == target.action && focus.payload == target.payload &&
             focus.ordinal == OrdinalOf(hits, index);
    }
  }
}

// A point where the target lies on top: its centre, or else the first of a grid over it.
std::optional<PointF> PointOnTop(const HitList& hits, size_t index) {
  const ClickTarget& target = hits.targets[index];
  const RectF& r = target.rect;
  constexpr int kSteps = 8;
  const float cx = (r.left + r.right) / 2;
  const float cy = (r.top + r.bottom) / 2;
  // Compares addresses, so an equal twin on top does not count. The cast to whole pixels is the
  // one PressTarget makes, so the pixel tested is the pixel pressed.
  auto on_top = [&](float x, float y) {
    return TopmostAt(hits, static_cast<int32_t>(x), static_cast<int32_t>(y)) == &target;
  };
  if (on_top(cx, cy)) return PointF{cx, cy};
  // Tries 7 by 7 inner points, row by row, leaving out the edges: a target from x 100 to 180 is
  // tried at 110, 120 and so on to 170.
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

bool TakesKeyboardFocus(ClickAction action) {
  switch (action) {
    case ClickAction::kModalOverlay:
    case ClickAction::kModalBox:
    case ClickAction::kCopyPhone:
    case ClickAction::kCopyOrderNo:
      return false;
    case ClickAction::kFocusInput:
    case ClickAction::kToggleDropdown:
    case ClickAction::kSubmit:
    case ClickAction::kOpenLink:
    case ClickAction::kBackHome:
    case ClickAction::kPlainButton:
    case ClickAction::kDownload:
    case ClickAction::kServiceOpen:
    case ClickAction::kCopyService:
    case ClickAction::kCopyDownload:
    case ClickAction::kCopyCard:
    case ClickAction::kRefreshQr:
    case ClickAction::kPayChannel:
    case ClickAction::kModalAccept:
    case ClickAction::kModalReject:
    case ClickAction::kModalClose:
      return true;
  }
  return false;
}

std::vector<int32_t> FocusOrder(const HitList& hits) {
  bool modal = false;
  for (const ClickTarget& target : hits.targets) modal = modal || target.action == ClickAction::kModalOverlay;
  std::vector<int32_t> order;
  // What a reader can reach is what the keys reach: the frame's controls, each once.
  for (const AccessibleObject& object : hits.reading.objects) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (!(object.states & kAccessFocusable) || object.target < 0 ||
        static_cast<size_t>(object.target) >= hits.targets.size()) {
      continue;
    }
    const ClickTarget& target = hits.targets[static_cast<size_t>(object.target)];
    if (!TakesKeyboardFocus(target.action) || (modal && !InModal(target.action))) continue;
    // A field or list without an id cannot be told apart from the others like it.
    if ((target.action == ClickAction::kFocusInput || target.action == ClickAction::kToggleDropdown) &&
        target.payload.empty()) {
      continue;
    }
    order.push_back(object.target);
  }
  return order;
}

int32_t FocusedTarget(const WidgetState& widgets, const HitList& hits) {
  // Searching FocusOrder rather than all targets means a focused control under a modal gives -1,
  // so Tab then starts at the modal's first button.
  for (const int32_t index : FocusOrder(hits)) {
    if (Matches(widgets, hits, static_cast<size_t>(index))) return index;
  }
  return -1;
}

void FocusTarget(WidgetState& widgets, const HitList& hits, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= hits.targets.size()) return;
  const ClickTarget& target = hits.targets[static_cast<size_t>(index)];
  if (!TakesKeyboardFocus(target.action)) return;
  if (target.action == ClickAction::kFocusInput) {
    FocusInput(widgets, target.payload);
    return;
  }
  // The other kinds of focus are cleared first, so a dropdown or button does not share the focus
  // with an earlier one.
  BlurAllInputs(widgets);
  widgets.focused_dropdown.clear();
  widgets.focused_target = {};
  if (target.action == ClickAction::kToggleDropdown) {
    widgets.focused_dropdown = target.payload;
  } else {
    // Stores the ordinal instead of the index, so the focus survives a redraw that shifts indexes,
    // as long as the same number of equal targets come before it.
    widgets.focused_target = TargetFocus{true, target.action, target.payload, OrdinalOf(hits, static_cast<size_t>(index))};
  }
}

bool PressTarget(UiContext& ui, int32_t index, Tick now) {
  if (!ui.widgets || !ui.hits || index < 0 || static_cast<size_t>(index) >= ui.hits->targets.size()) return false;
  const std::optional<PointF> at = PointOnTop(*ui.hits, static_cast<size_t>(index));
  // Leaving before FocusTarget keeps the old focus when the target is fully covered.
  if (!at) return false;
  FocusTarget(*ui.widgets, *ui.hits, index);
  const int32_t x = static_cast<int32_t>(at->x);
  const int32_t y = static_cast<int32_t>(at->y);
  OnMouseDown(*ui.widgets, x, y);
  ui.widgets->keyed_press = true;
  HandleClick(ui, x, y, now);
  return true;
}
