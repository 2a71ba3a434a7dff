#include "access/reader_events.h"

namespace {

// A change in other state bits, such as kAccessFocusable, raises no state event.
constexpr uint32_t kToldStates = kAccessChecked | kAccessSelected | kAccessExpanded | kAccessCollapsed;

}  // namespace

std::vector<ReaderEvent> ReaderEventsBetween(const AccessibleTree& before, const AccessibleTree& after,
                                             bool new_page) {
  std::vector<ReaderEvent> events;
  const int32_t focused = FocusedObject(after);
  if (new_page) {
    events.push_back({ReaderEventKind::kHide, kWindowReaderId});
    events.push_back({ReaderEventKind::kShow, kWindowReaderId});
    if (focused >= 0) events.push_back({ReaderEventKind::kFocus, after.objects[static_cast<size_t>(focused)].id});
    return events;
  }
  for (const AccessibleObject& was : before.objects) {
    if (ObjectWithId(after, was.id) < 0) events.push_back({ReaderEventKind::kHide, was.id});
  }
  std::vector<ReaderEvent> alerts;
  std::vector<ReaderEvent> changes;
  for (const AccessibleObject& now : after.objects) {
    const int32_t found = ObjectWithId(before, now.id);
    if (found < 0) {
      events.push_back({ReaderEventKind::kShow, now.id});
      if (now.role == AccessRole::kAlert) alerts.push_back({ReaderEventKind::kAlert, now.id});
      continue;
    }
    const AccessibleObject& was = before.objects[static_cast<size_t>(found)];
    if (was.name != now.name) changes.push_back({ReaderEventKind::kNameChange, now.id});
    if (was.value != now.value) changes.push_back({ReaderEventKind::kValueChange, now.id});
    if ((was.states & kToldStates) != (now.states & kToldStates)) {
      changes.push_back({ReaderEventKind::kStateChange, now.id});
    }
  }
  events.insert(events.end(), alerts.begin(), alerts.end());
  events.insert(events.end(), changes.begin(), changes.end());
  const int32_t was_focused = FocusedObject(before);
  if (focused >= 0) {
    const int32_t id = after.objects[static_cast<size_t>(focused)].id;
    if (was_focused < 0 || before.objects[static_cast<size_t>(was_focused)].id != id) {
      events.push_back({ReaderEventKind::kFocus, id});
    }
  }
  return events;
}

std::vector<ReaderEvent> ReaderEventsAfterFrame(ToldReading& told, const PageHits& frame) {
  const bool new_page = !told.told || told.page != frame.page;
  // Most frames (a caret's blink, a spinner's turn) read as the one before: nothing to compare.
  if (!new_page && told.tree == frame.accessible_tree) return {};
  std::vector<ReaderEvent> events = ReaderEventsBetween(told.tree, frame.accessible_tree, new_page);
  told.told = true;
  told.page = frame.page;
  told.tree = frame.accessible_tree;
  return events;
}
