#include "gfx/hit_list.h"

#include <gtest/gtest.h>

namespace {

// A reader is shown each control as what its default action does.
TEST(HitListReadableTargets, AReaderIsShownEachControlByItsVerb) {
  const struct {
    ClickAction action;
    AccessRole role;
  } cases[] = {
      {ClickAction::kSubmit, AccessRole::kPushButton},
      {ClickAction::kOpenLink, AccessRole::kPushButton},
      {ClickAction::kDownload, AccessRole::kLink},
      {ClickAction::kCopyCard, AccessRole::kPushButton},
      {ClickAction::kFocusInput, AccessRole::kEditableText},
      {ClickAction::kToggleDropdown, AccessRole::kComboBox},
      {ClickAction::kPayChannel, AccessRole::kRadioButton},
      {ClickAction::kModalClose, AccessRole::kPushButton},
  };
  for (const auto& c : cases) {
    HitList hits;
    const int32_t object = AddReadableTarget(hits, RectF{0, 0, 8, 8}, c.action, "id", "control");
    EXPECT_EQ(hits.accessible_tree.objects[static_cast<size_t>(object)].role, c.role)
        << "action " << static_cast<int>(c.action);
  }
}

}  // namespace
