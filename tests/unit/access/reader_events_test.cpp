// What a screen reader is told between two frames.

#include "access/reader_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

AccessibleObject Object(int32_t id, AccessRole role, const std::string& name, const std::string& value = "",
                        uint32_t states = 0, int32_t parent = -1) {
  AccessibleObject object;
  object.id = id;
  object.role = role;
  object.name = name;
  object.value = value;
  object.states = states;
  object.parent = parent;
  return object;
}

// Each event as "kind id".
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

const AccessibleObject kList = Object(1, AccessRole::kComboBox, "版本", "月度版", kAccessFocusable | kAccessCollapsed);
const AccessibleObject kPhone = Object(2, AccessRole::kEditableText, "手机号", "", kAccessFocusable);
const AccessibleObject kBuy = Object(3, AccessRole::kPushButton, "立即购买", "", kAccessFocusable);

// Returns a new tree on each call, so a case can edit its own. The expected events rely on the
// order: list 0, phone 1, button 2.
AccessibleTree Home() { return AccessibleTree{{kList, kPhone, kBuy}}; }

TEST(ReaderEvents, TheChangesBetweenTwoFrames) {
  AccessibleTree typed = Home();
  typed.objects[1].value = "138";
  typed.objects[1].states |= kAccessFocused;

  AccessibleTree open = Home();
  open.objects[0].states = kAccessFocusable | kAccessExpanded;
  open.objects.insert(open.objects.begin() + 1, Object(4, AccessRole::kListItem, "月度版", "", kAccessSelected, 0));
  open.objects.insert(open.objects.begin() + 2, Object(5, AccessRole::kListItem, "年度版", "", 0, 0));

  AccessibleTree toast = Home();
  toast.objects.push_back(Object(4, AccessRole::kAlert, "请输入正确的 11 位手机号"));

  AccessibleTree renamed = Home();
  renamed.objects[2].name = "购买中";

  // Another object where the buy button was: the button went, whatever lies in its place.
  AccessibleTree replaced = Home();
  replaced.objects[2] = Object(6, AccessRole::kPushButton, "立即购买", "", kAccessFocusable);

  const struct {
    const char* name;
    AccessibleTree before, after;
    bool new_page;
    std::vector<std::string> told;
  } cases[] = {
      {"nothing changed", Home(), Home(), false, {}},
      {"typed with the focus", Home(), typed, false, {"value 2", "focus 2"}},
      {"the focus stays", typed, typed, false, {}},
      {"list opened", Home(), open, false, {"show 4", "show 5", "state 1"}},
      {"list closed", open, Home(), false, {"hide 4", "hide 5", "state 1"}},
      {"toast", Home(), toast, false, {"show 4", "alert 4"}},
      {"toast gone", toast, Home(), false, {"hide 4"}},
      {"renamed", Home(), renamed, false, {"name 3"}},
      {"replaced in its place", Home(), replaced, false, {"hide 3", "show 6"}},
      {"new page", Home(), typed, true, {"hide 0", "show 0", "focus 2"}},
      {"first frame", AccessibleTree{}, Home(), true, {"hide 0", "show 0"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Told(c.before, c.after, c.new_page), c.told) << c.name;
  }
}

}  // namespace
