#include "access/reader_events.h"

#include <map>
#include <string>

namespace {

constexpr uint32_t kToldStates = kAccessChecked | kAccessSelected | kAccessExpanded | kAccessCollapsed;

}  // namespace

std::vector<std::string> ReaderIdentities(const AccessibleTree& tree) {
  std::vector<std::string> names(tree.objects.size());
  std::map<std::string, int32_t> seen;
  for (size_t i = 0; i < tree.objects.size(); ++i) {
    const AccessibleObject& object = tree.objects[i];
    const bool has_parent = object.parent >= 0 && static_cast<size_t>(object.parent) < i;
    std::string prefix = has_parent ? names[static_cast<size_t>(object.parent)] + "/" : std::string();
    prefix += std::to_string(static_cast<int>(object.role));
    names[i] = prefix + "#" + std::to_string(seen[prefix]++);
  }
  return names;
}

std::vector<ReaderEvent> ReaderEventsBetween(const AccessibleTree& before, const AccessibleTree& after,
                                             bool new_page) {
  std::vector<ReaderEvent> events;
  const int32_t focused = FocusedObject(after);
  if (new_page) {
    events.push_back({ReaderEventKind::kHide, -1});
    events.push_back({ReaderEventKind::kShow, -1});
    if (focused >= 0) events.push_back({ReaderEventKind::kFocus, focused});
    return events;
  }
  const std::vector<std::string> old_names = ReaderIdentities(before);
  const std::vector<std::string> new_names = ReaderIdentities(after);
  std::map<std::string, int32_t> old_index;
  for (size_t i = 0; i < old_names.size(); ++i) old_index[old_names[i]] = static_cast<int32_t>(i);
  std::map<std::string, int32_t> new_index;
  for (size_t i = 0; i < new_names.size(); ++i) new_index[new_names[i]] = static_cast<int32_t>(i);

  for (size_t i = 0; i < old_names.size(); ++i) {
    if (!new_index.count(old_names[i])) events.push_back({ReaderEventKind::kHide, static_cast<int32_t>(i)});
  }
  std::vector<ReaderEvent> alerts;
  std::vector<ReaderEvent> changes;
  for (size_t i = 0; i < new_names.size(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    const AccessibleObject& now = after.objects[i];
    const auto found = old_index.find(new_names[i]);
    if (found == old_index.end()) {
      events.push_back({ReaderEventKind::kShow, index});
      if (now.role == AccessRole::kAlert) alerts.push_back({ReaderEventKind::kAlert, index});
      continue;
    }
    const AccessibleObject& was = before.objects[static_cast<size_t>(found->second)];
    if (was.name != now.name) changes.push_back({ReaderEventKind::kNameChange, index});
    if (was.value != now.value) changes.push_back({ReaderEventKind::kValueChange, index});
    if ((was.states & kToldStates) != (now.states & kToldStates)) {
      changes.push_back({ReaderEventKind::kStateChange, index});
    }
  }
  events.insert(events.end(), alerts.begin(), alerts.end());
  events.insert(events.end(), changes.begin(), changes.end());
  const int32_t was_focused = FocusedObject(before);
  if (focused >= 0 && (was_focused < 0 || old_names[static_cast<size_t>(was_focused)] != new_names[static_cast<size_t>(focused)])) {
    events.push_back({ReaderEventKind::kFocus, focused});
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
