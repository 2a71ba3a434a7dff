#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "fakes/fake_desktop.h"
#include "purchase/open_link.h"
#include "purchase/ui_context.h"
#include "session/session_state.h"

namespace {

struct Actions {
  SessionState session;
  FakeDesktop desktop;
  UiContext ui;
  Actions() {
    session.main_window = reinterpret_cast<void*>(0x42);
    ui.session = &session;
    ui.desktop = &desktop;
  }
};

const char* const kPasteHint = "链接已复制到剪贴板，请手动粘贴到浏览器打开：\r\n";

// Only absolute web addresses go to the shell; everything else could start a program or open
// a local file.
TEST(UiOpenLink, WhichLinksGoToTheShell) {
  const struct {
    const char* link;
    bool openable;
  } cases[] = {
      {"http://example.com", true},
      {"https://example.com/download?id=7&x=1#top", true},
      {"HTTP://EXAMPLE.COM/", true},  // the scheme is case-insensitive
      {"Https://example.com", true},
      {"https://例子.测试/下载", true},  // non-ASCII goes on as UTF-8
      {"http://", false},                // no host
      {"http:///etc/passwd", false},
      {"https://?q=1", false},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"javascript:alert(1)", false},
      {"C:\\x.exe", false},
      {"\\\\server\\share\\setup.exe", false},
      {"calc.exe", false},
      {"download/file.zip", false},  // relative
      {"//example.com/x", false},    // scheme-relative
      {"ftp://example.com", false},
      {"mailto:a@b.c", false},
      {"http:example.com", false},
      {"httpx://example.com", false},
      {" http://example.com", false},  // leading space
      {"http://example.com/a b", false},
      {"http://example.com/\"--flag", false},
      {"http://example.com/\r\nx", false},
      {"http://example.com/\x7f", false},
      {"http://example.com/\t", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableLink(c.link), c.openable) << c.link;
}

TEST(UiOpenLink, WebAddressIsOpened) {
  Actions a;
  OpenLink(a.ui, "https://example.com/x");
  ASSERT_EQ(a.desktop.opened_urls.size(), 1u);
  EXPECT_EQ(a.desktop.opened_urls[0], "https://example.com/x");
  EXPECT_TRUE(a.desktop.boxes.empty());
  EXPECT_TRUE(a.desktop.clipboard_writes.empty());
}

TEST(UiOpenLink, EmptyLinkDoesNothing) {
  Actions a;
  OpenLink(a.ui, "");
  EXPECT_TRUE(a.desktop.opened_urls.empty());
  EXPECT_TRUE(a.desktop.boxes.empty());
  EXPECT_TRUE(a.desktop.clipboard_writes.empty());
}

TEST(UiOpenLink, ShellFailureCopiesTheLinkAndTellsTheCode) {
  Actions a;
  a.desktop.open_result = OpenUrlResult{false, 31};
  OpenLink(a.ui, "http://example.com/d.zip");
  EXPECT_EQ(a.desktop.opened_urls.size(), 1u);
  EXPECT_EQ(a.desktop.clipboard, "http://example.com/d.zip");
  ASSERT_EQ(a.desktop.boxes.size(), 1u);
  const MessageBoxRequest& box = a.desktop.boxes[0];
  EXPECT_EQ(box.text, std::string("无法自动打开浏览器（错误码 31）。\r\n\r\n") + kPasteHint +
                          "http://example.com/d.zip");
  EXPECT_EQ(box.caption, "提示");
  EXPECT_EQ(box.icon, MessageIcon::kInformation);
  EXPECT_EQ(box.owner, a.session.main_window);

  a.desktop.open_result = OpenUrlResult{false, -5};  // signed decimal
  OpenLink(a.ui, "http://example.com/e");
  EXPECT_NE(a.desktop.boxes.back().text.find("（错误码 -5）"), std::string::npos);
}

TEST(UiOpenLink, UnsafeLinkNeverReachesTheShell) {
  for (const char* link : {"file:///C:/x.exe", "javascript:alert(1)", "C:\\x.exe", "setup.exe"}) {
    Actions a;
    OpenLink(a.ui, link);
    EXPECT_TRUE(a.desktop.opened_urls.empty()) << link;
    EXPECT_EQ(a.desktop.clipboard, link);
    ASSERT_EQ(a.desktop.boxes.size(), 1u) << link;
    EXPECT_EQ(a.desktop.boxes[0].text, std::string("无法自动打开浏览器。\r\n\r\n") + kPasteHint + link);
  }
}

TEST(UiOpenLink, BusyClipboardStillShowsTheMessage) {
  Actions a;
  a.desktop.clipboard_busy = true;
  OpenLink(a.ui, "javascript:void(0)");
  EXPECT_EQ(a.desktop.clipboard_writes.size(), 1u);
  EXPECT_EQ(a.desktop.boxes.size(), 1u);
}

}  // namespace
