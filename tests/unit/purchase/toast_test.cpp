#include "purchase/toast.h"

#include <gtest/gtest.h>

namespace {

TEST(Toast, ANewOneReplacesTheOldOne) {
  SessionState session;
  ShowToast(session, "一", 1000);
  ShowToast(session, "二", 1200);
  EXPECT_EQ(session.toast_message, "二");
  EXPECT_EQ(session.toast_message_until, 2700u);
}

}  // namespace
