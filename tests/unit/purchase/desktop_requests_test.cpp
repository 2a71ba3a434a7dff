#include "purchase/desktop_requests.h"

#include <gtest/gtest.h>

#include "fakes/fake_desktop.h"

namespace {

TEST(DesktopRequests, CopyToClipboard) {
  FakeDesktop desktop;
  EXPECT_FALSE(CopyToClipboard(desktop, ""));
  EXPECT_TRUE(desktop.clipboard_writes.empty());
  EXPECT_TRUE(CopyToClipboard(desktop, "卡密 123"));
  EXPECT_EQ(desktop.clipboard, "卡密 123");
  desktop.clipboard_busy = true;
  EXPECT_FALSE(CopyToClipboard(desktop, "x"));
}

}  // namespace
