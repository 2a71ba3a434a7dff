#include "purchase/keyboard.h"

#include <string>
#include <vector>

#include "frame/page_hits.h"
#include "purchase/press_target.h"
#include "purchase/submit_purchase.h"
#include "widgets/dropdown.h"
#include "widgets/dropdown_list.h"
#include "widgets/keyboard_focus.h"
#include "widgets/text_input.h"
#include "widgets/widget_state.h"

namespace {

// The open list among the dropdowns the frame drew; null when none is open.
const std::string* OpenDrawnList(const WidgetState& widgets, const HitList& hits) {
  for (const ClickTarget& target : hits.targets) {
    if (target.action == ClickAction::kToggleDropdown && IsDropdownOpen(widgets, target.payload)) {
      return &target.payload;
    }
  }
  return nullptr;
}

bool HasTarget(const HitList& hits, ClickAction action) {
  for (const ClickTarget& target : hits.targets) {
    if (target.action == action) return true;
  }
  return false;
}

// True when the key was taken by the open list.
bool ListKey(WidgetState& widgets, const std::string& id, uint32_t key) {
  switch (key) {
    case kKeyUp:
      MovePopupHighlight(widgets, id, -1);
      return true;
    case kKeyDown:
      MovePopupHighlight(widgets, id, 1);
      return true;
    case kKeyReturn:
      ChooseHighlighted(widgets, id);
      return true;
    case kKeyEscape:
      SetDropdownOpen(widgets, id, false);
      return true;
    case kKeyTab:
      SetDropdownOpen(widgets, id, false);
      return false;  // the focus still moves
    default:
      return false;
  }
}

// True when the key was taken by the home page: Enter submits, Space or Down opens the list of
// the focused dropdown.
bool HomeKey(UiContext& ui, const HitList& hits, uint32_t key, Tick now) {
  WidgetState& widgets = *ui.widgets;
  if (key == kKeyReturn) {
    if (ui.session->submit_state() == SubmitState::kIdle && HasTarget(hits, ClickAction::kSubmit)) {
      SubmitPurchase(ui, now);
    }
    return true;
  }
  if ((key == kKeySpace || key == kKeyDown) && !widgets.focused_dropdown.empty()) {
    SetDropdownOpen(widgets, widgets.focused_dropdown, true);
    return true;
  }
  return false;
}

// The target of a discount modal's secondary button, which Escape presses; -1 when not drawn.
int32_t RejectTarget(const HitList& hits) {
  for (size_t i = 0; i < hits.targets.size(); ++i) {
    if (hits.targets[i].action == ClickAction::kModalReject) return static_cast<int32_t>(i);
  }
  return -1;
}

// The focused input is on screen when the last frame, showing the current page, drew it.
bool FocusedInputDrawn(const WidgetState& widgets, const HitList& hits) {
  if (widgets.focused_input.empty()) return false;
  for (const ClickTarget& target : hits.targets) {
    if (target.action == ClickAction::kFocusInput && target.payload == widgets.focused_input) return true;
  }
  return false;
}

// The targets of the last frame when it shows the page the buyer is on; null otherwise.
const PageHits* KeyTargets(const UiContext& ui) {
  if (!ui.widgets || !ui.hits) return nullptr;
  return ui.hits->page == ui.session->page() ? ui.hits : nullptr;
}

// The widgets when the focused input is on screen and no discount modal lies over it; null
// otherwise.
WidgetState* OnScreenInputWidgets(const UiContext& ui) {
  const HitList* hits = KeyTargets(ui);
  if (!hits || ui.session->modal_visible()) return nullptr;
  return FocusedInputDrawn(*ui.widgets, *hits) ? ui.widgets : nullptr;
}

}  // namespace

void MoveKeyboardFocus(WidgetState& widgets, const HitList& hits, int32_t step) {
  const std::vector<int32_t> order = FocusOrder(hits);
  if (order.empty()) return;
  const int32_t focused = FocusedTarget(widgets, hits);
  int32_t current = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == focused) current = static_cast<int32_t>(i);
  }
  const int32_t count = static_cast<int32_t>(order.size());
  const int32_t next = current < 0 ? (step > 0 ? 0 : count - 1) : ((current + step) % count + count) % count;
  FocusTarget(widgets, hits, order[static_cast<size_t>(next)]);
}

void HandleKey(UiContext& ui, uint32_t key, bool ctrl, bool shift, Tick now) {
  // Like a click, a key acts on what is on screen: not before a frame has shown the page.
  const PageHits* hits = KeyTargets(ui);
  if (!hits) return;
  WidgetState& widgets = *ui.widgets;
  const bool modal = ui.session->modal_visible();
  if (!modal) {
    if (const std::string* open = OpenDrawnList(widgets, *hits)) {
      const std::string id = *open;
      if (ListKey(widgets, id, key)) return;
    }
  }
  if (key == kKeyTab && !ctrl) {
    widgets.focus_cues = true;
    MoveKeyboardFocus(widgets, *hits, shift ? -1 : 1);
    return;
  }
  if (modal && key == kKeyEscape) {
    PressTarget(ui, RejectTarget(*hits), now);
    return;
  }
  // A focused button, option or link acts on Enter and Space as on a click.
  if (key == kKeyReturn || key == kKeySpace) {
    const int32_t focused = FocusedTarget(widgets, *hits);
    if (focused >= 0 && widgets.focused_target.set) {
      PressTarget(ui, focused, now);
      return;
    }
  }
  if (modal) return;
  if (hits->page == Page::kHome && HomeKey(ui, *hits, key, now)) return;
  if (FocusedInputDrawn(widgets, *hits)) OnKeyDown(widgets, *ui.desktop, key, ctrl, shift);
}

void HandleChar(UiContext& ui, uint32_t code) {
  if (WidgetState* widgets = OnScreenInputWidgets(ui)) OnChar(*widgets, code);
}

void HandleDoubleClick(UiContext& ui) {
  if (WidgetState* widgets = OnScreenInputWidgets(ui)) OnDoubleClick(*widgets);
}
