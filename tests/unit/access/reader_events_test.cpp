// What a screen reader is told between two frames.

#include "access/reader_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A parent of -1 means the object stands at the top level; a list row passes the index of its
// combo box in the same tree.
AccessibleObject Object(AccessRole role, const std::string& name, const std::string& value = "",
                        uint32_t states = 0, int32_t parent = -1) {
  AccessibleObject object;
  object.role = role;
  object.name = name;
  object.value = value;
  object.states = states;
  object.parent = parent;
  return object;
}

// Each event as "kind index".
std::vector<std::string> Told(const AccessibleTree& before, const AccessibleTree& after, bool new_page = false) {
  // Indexed by the numeric value of the event's kind, so the names must stay in the order of that
  // enum.
  static const char* const kKinds[] = {"focus", "value", "name", "state", "show", "hide", "alert"};
  std::vector<std::string> told;
  for (const ReaderEvent& event : ReaderEventsBetween(before, after, new_page)) {
    told.push_back(std::string(kKinds[static_cast<int>(event.kind)]) + " " + std::to_string(event.object));
  }
  return told;
}

const AccessibleObject kPhone = Object(AccessRole::kEditableText, "手机号", "", kAccessFocusable);
const AccessibleObject kList = Object(AccessRole::kComboBox, "版本", "月度版", kAccessFocusable | kAccessCollapsed);
const AccessibleObject kBuy = Object(AccessRole::kPushButton, "立即购买", "", kAccessFocusable);

// Returns a new tree on each call, so a case can edit its own. The expected events rely on the
// order: list 0, phone 1, button 2.
AccessibleTree Home() { return AccessibleTree{{kList, kPhone, kBuy}}; }

TEST(ReaderEvents, TheChangesBetweenTwoFrames) {
  AccessibleTree typed = Home();
  typed.objects[1].value = "138";
  typed.objects[1].states |= kAccessFocused;

  AccessibleTree open = Home();
  open.objects[0].states = kAccessFocusable | kAccessExpanded;
  // The rows go in right after their list and push the phone from 1 to 3 and the button from 2 to
  // 4. No event is expected for those two, so a shifted index alone must not count as a change.
  open.objects.insert(open.objects.begin() + 1, Object(AccessRole::kListItem, "月度版", "", kAccessSelected, 0));
  open.objects.insert(open.objects.begin() + 2, Object(AccessRole::kListItem, "年度版", "", 0, 0));

  AccessibleTree toast = Home();
  toast.objects.push_back(Object(AccessRole::kAlert, "请输入正确的 11 位手机号"));

  AccessibleTree renamed = Home();
  renamed.objects[2].name = "购买中";

  // The order of the events is part of what is expected. A hide names the index in the old tree:
  // "hide 1" on closing the list is its first row, while 1 in the new tree is the phone. On a new
  // page, -1 stands for the page as a whole, and only the focus is told besides.
  const struct {
    const char* name;
    AccessibleTree before, after;
    bool new_page;
    std::vector<std::string> told;
  } cases[] = {
      {"nothing changed", Home(), Home(), false, {}},
      {"typed with the focus", Home(), typed, false, {"value 1", "focus 1"}},
      {"the focus stays", typed, typed, false, {}},
      {"list opened", Home(), open, false, {"show 1", "show 2", "state 0"}},
      {"list closed", open, Home(), false, {"hide 1", "hide 2", "state 0"}},
      {"toast", Home(), toast, false, {"show 3", "alert 3"}},
      {"toast gone", toast, Home(), false, {"hide 3"}},
      {"renamed", Home(), renamed, false, {"name 2"}},
      {"new page", Home(), typed, true, {"hide -1", "show -1", "focus 1"}},
      {"first frame", AccessibleTree{}, Home(), true, {"hide -1", "show -1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Told(c.before, c.after, c.new_page), c.told) << c.name;
  }
}

}  // namespace
