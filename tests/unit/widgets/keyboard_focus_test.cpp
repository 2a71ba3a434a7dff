// The keyboard focus order over one target of every click action, as the table of actions
// describes them: what takes the focus is reached, in drawing order, and under a discount modal
// only the modal's own.

#include "widgets/keyboard_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One target of each action, side by side in the enumerators' order; the actions a reader acts
// on are recorded as readers see them, the others as targets alone. Fields and lists carry an
// id, without which they take no place in the order.
HitList OneTargetOfEach(bool with_modal) {
  HitList hits;
  for (const ClickActionRow& row : kClickActionRows) {
    if (row.action == ClickAction::kModalOverlay && !with_modal) continue;
    const float left = 10.0f * static_cast<float>(hits.targets.size());
    const RectF rect{left, 0, left + 8, 8};
    if (row.verb == ActionVerb::kNone) {
      AddTarget(hits, rect, row.action, "id");
    } else {
      AddReadableTarget(hits, rect, row.action, "id", "control");
    }
  }
  return hits;
}

std::vector<ClickAction> ActionsOf(const HitList& hits, const std::vector<int32_t>& order) {
  std::vector<ClickAction> actions;
  for (const int32_t index : order) actions.push_back(hits.targets[static_cast<size_t>(index)].action);
  return actions;
}

TEST(KeyboardFocusOrder, EveryActionThatTakesTheFocusIsReachedInDrawingOrder) {
  const HitList hits = OneTargetOfEach(false);
  std::vector<ClickAction> expected;
  for (const ClickActionRow& row : kClickActionRows) {
    if (row.focusable) expected.push_back(row.action);
  }
  EXPECT_EQ(ActionsOf(hits, FocusOrder(hits)), expected);
}

TEST(KeyboardFocusOrder, UnderAModalOnlyItsOwnControlsAreReached) {
  const HitList hits = OneTargetOfEach(true);
  const std::vector<ClickAction> expected = {ClickAction::kModalAccept, ClickAction::kModalReject,
                                             ClickAction::kModalClose};
  EXPECT_EQ(ActionsOf(hits, FocusOrder(hits)), expected);
}

}  // namespace
