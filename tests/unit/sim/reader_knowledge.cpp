#include "sim/reader_knowledge.h"

#include <algorithm>

#include "sim/finding_text.h"

namespace {

constexpr uint32_t kToldStates = kAccessChecked | kAccessSelected | kAccessExpanded | kAccessCollapsed;

}  // namespace

void ReaderKnowledge::ReadAll(const AccessibleTree& tree) {
  objects.clear();
  focus = kWindowReaderId;
  for (const AccessibleObject& object : tree.objects) objects[object.id] = object;
  const int32_t focused = FocusedObject(tree);
  if (focused >= 0) focus = tree.objects[static_cast<size_t>(focused)].id;
  told = tree;
}

void ReaderKnowledge::Hear(const std::vector<ReaderEvent>& events, const AccessibleTree& frame) {
  const auto heard = [&](ReaderEventKind kind, int32_t object) {
    return std::any_of(events.begin(), events.end(), [&](const ReaderEvent& event) {
      return event.kind == kind && event.object == object;
    });
  };
  if (heard(ReaderEventKind::kShow, kWindowReaderId)) {
    ReadAll(frame);
    return;
  }
  for (const ReaderEvent& event : events) {
    if (event.kind == ReaderEventKind::kHide) objects.erase(event.object);
  }
  for (const ReaderEvent& event : events) {
    const int32_t index = ObjectWithId(frame, event.object);
    if (event.kind == ReaderEventKind::kHide || index < 0) continue;
    const AccessibleObject& drawn = frame.objects[static_cast<size_t>(index)];
    const auto known = objects.find(event.object);
    if (event.kind == ReaderEventKind::kShow || known == objects.end()) {
      objects[event.object] = drawn;  // read in full
    } else if (event.kind == ReaderEventKind::kNameChange) {
      known->second.name = drawn.name;
    } else if (event.kind == ReaderEventKind::kValueChange) {
      known->second.value = drawn.value;
    } else if (event.kind == ReaderEventKind::kStateChange) {
      known->second.states = (known->second.states & ~kToldStates) | (drawn.states & kToldStates);
    }
    if (event.kind == ReaderEventKind::kFocus) focus = event.object;
  }
  told = frame;
}

std::string ReaderKnowledge::DifferenceFrom(const AccessibleTree& drawn) const {
  for (const AccessibleObject& shows : drawn.objects) {
    const auto known = objects.find(shows.id);
    if (known == objects.end()) return "it never heard of " + DescribeObject(shows);
    const AccessibleObject& reads = known->second;
    if (reads.name != shows.name || reads.value != shows.value ||
        (reads.states & kToldStates) != (shows.states & kToldStates)) {
      return "it reads " + DescribeObject(reads) + " where the frame shows " + DescribeObject(shows);
    }
  }
  for (const auto& [id, object] : objects) {
    if (ObjectWithId(drawn, id) < 0)
      return "it still reads " + DescribeObject(object) + ", which the frame no longer shows";
  }
  const int32_t focused = FocusedObject(drawn);
  if (focused >= 0 && focus != drawn.objects[static_cast<size_t>(focused)].id) {
    return "the focus is on " + DescribeObject(drawn.objects[static_cast<size_t>(focused)]) +
           ", it was told id " + std::to_string(focus);
  }
  return std::string();
}
