#include "widgets/keyboard_focus.h"

#include "widgets/text_input.h"

namespace {

// Which of the earlier targets with the same action and payload this one follows.
int32_t OrdinalOf(const HitList& hits, size_t index) {
  const ClickTarget& target = hits.targets[index];
  int32_t ordinal = 0;
  for (size_t i = 0; i < index; ++i) {
    if (hits.targets[i].action == target.action && hits.targets[i].payload == target.payload) ++ordinal;
  }
  return ordinal;
}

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

}  // namespace

std::vector<int32_t> FocusOrder(const HitList& hits) {
  bool modal = false;
  for (const ClickTarget& target : hits.targets) modal = modal || target.action == ClickAction::kModalOverlay;
  std::vector<int32_t> order;
  // What a reader can reach is what the keys reach: the frame's controls, each once.
  for (const AccessibleObject& object : hits.accessible_tree.objects) {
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
  BlurAllInputs(widgets);
  widgets.focused_dropdown.clear();
  widgets.focused_target = {};
  if (target.action == ClickAction::kToggleDropdown) {
    widgets.focused_dropdown = target.payload;
  } else {
    widgets.focused_target = TargetFocus{true, target.action, target.payload, OrdinalOf(hits, static_cast<size_t>(index))};
  }
}
