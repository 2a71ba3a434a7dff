// The table of click actions: a row for every action, and rows that agree with each other.

#include <gtest/gtest.h>

#include "layout/click_action.h"

namespace {

TEST(ClickActionRows, EveryActionHasItsOwnRow) {
  ASSERT_EQ(std::size(kClickActionRows), kClickActionCount);
  for (size_t i = 0; i < kClickActionCount; ++i) {
    const ClickAction action = static_cast<ClickAction>(i);
    EXPECT_EQ(RowOf(action).action, action) << "row " << i;
  }
}

// What Tab reaches a reader reads as a control with a default action, and the other way round.
TEST(ClickActionRows, AnActionTakesTheKeyboardFocusExactlyWhenAReaderActsOnIt) {
  for (const ClickActionRow& row : kClickActionRows) {
    EXPECT_EQ(row.focusable, row.verb != ActionVerb::kNone) << "action " << static_cast<int>(row.action);
  }
}

// The order page's own actions are buttons of the page, never one of a modal's.
TEST(ClickActionRows, AnOrderActionIsAButtonOfThePage) {
  for (const ClickActionRow& row : kClickActionRows) {
    if (!row.order) continue;
    EXPECT_TRUE(row.focusable) << "action " << static_cast<int>(row.action);
    EXPECT_FALSE(row.in_modal) << "action " << static_cast<int>(row.action);
  }
}

}  // namespace
