#include "sim/reader_knowledge.h"

#include <algorithm>

#include "sim/finding_text.h"

namespace {

constexpr uint32_t kToldStates = kAccessChecked | kAccessSelected | kAccessExpanded | kAccessCollapsed;

}  // namespace

void ReaderKnowledge::ReadAll(const AccessibleTree& tree) {
  objects.clear();
  focus.clear();
  const std::vector<std::string> names = ReaderIdentities(tree);
  for (size_t i = 0; i < names.size(); ++i) objects[names[i]] = tree.objects[i];
  const int32_t focused = FocusedObject(tree);
  if (focused >= 0) focus = names[static_cast<size_t>(focused)];
  told = tree;
}

void ReaderKnowledge::Hear(const std::vector<ReaderEvent>& events, const AccessibleTree& frame) {
  const auto heard = [&](ReaderEventKind kind, int32_t object) {
    return std::any_of(events.begin(), events.end(), [&](const ReaderEvent& event) {
      return event.kind == kind && event.object == object;
    });
  };
  if (heard(ReaderEventKind::kShow, -1)) {
    ReadAll(frame);
    return;
  }
  const std::vector<std::string> before = ReaderIdentities(told);
  const std::vector<std::string> names = ReaderIdentities(frame);
  for (const ReaderEvent& event : events) {
    if (event.kind == ReaderEventKind::kHide && event.object >= 0 &&
        static_cast<size_t>(event.object) < before.size()) {
      objects.erase(before[static_cast<size_t>(event.object)]);
    }
  }
  for (const ReaderEvent& event : events) {
    if (event.kind == ReaderEventKind::kHide || event.object < 0 ||
        static_cast<size_t>(event.object) >= names.size()) {
      continue;
    }
    const std::string& name = names[static_cast<size_t>(event.object)];
    const AccessibleObject& drawn = frame.objects[static_cast<size_t>(event.object)];
    const auto known = objects.find(name);
    if (event.kind == ReaderEventKind::kShow || known == objects.end()) {
      objects[name] = drawn;  // read in full
    } else if (event.kind == ReaderEventKind::kNameChange) {
      known->second.name = drawn.name;
    } else if (event.kind == ReaderEventKind::kValueChange) {
      known->second.value = drawn.value;
    } else if (event.kind == ReaderEventKind::kStateChange) {
      known->second.states = (known->second.states & ~kToldStates) | (drawn.states & kToldStates);
    }
    if (event.kind == ReaderEventKind::kFocus) focus = name;
  }
  told = frame;
}

std::string ReaderKnowledge::DifferenceFrom(const AccessibleTree& drawn) const {
  const std::vector<std::string> names = ReaderIdentities(drawn);
  for (size_t i = 0; i < names.size(); ++i) {
    const AccessibleObject& shows = drawn.objects[i];
    const auto known = objects.find(names[i]);
    if (known == objects.end()) return "it never heard of " + DescribeObject(shows);
    const AccessibleObject& reads = known->second;
    if (reads.name != shows.name || reads.value != shows.value ||
        (reads.states & kToldStates) != (shows.states & kToldStates)) {
      return "it reads " + DescribeObject(reads) + " where the frame shows " + DescribeObject(shows);
    }
  }
  if (objects.size() != names.size()) {
    for (const auto& [name, object] : objects) {
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        return "it still reads " + DescribeObject(object) + ", which the frame no longer shows";
      }
    }
  }
  const int32_t focused = FocusedObject(drawn);
  if (focused >= 0 && focus != names[static_cast<size_t>(focused)]) {
    return "the focus is on " + DescribeObject(drawn.objects[static_cast<size_t>(focused)]) +
           ", it was told '" + focus + "'";
  }
  return std::string();
}
