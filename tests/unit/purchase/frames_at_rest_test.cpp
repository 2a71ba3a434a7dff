// A page at rest draws nothing: the purchase's own bookkeeping (the payment poll every 2 s, its
// answers) goes on under a scan page that does not change, and asks for no frame. Driven as the
// window drives it: a tick every 16 ms, then a frame only when FrameDue says so.

#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "frame/compose_frame.h"
#include "frame/frame_due.h"
#include "purchase/toast.h"

namespace flow_test {
namespace {

constexpr PointF kPointerAway{-100, -100};

class FramesAtRest : public FlowTest {
 protected:
  // The window's frame: drawn, its widget events ended, and seen.
  void PresentFrame() {
    ComposeFrame(context, session, clock_now, kPointerAway);
    EndFrame(widgets);
    FramePresented(context, FramePresentation::kShown);
  }

  // Ticks every 16 ms for `span` ms, drawing each frame that is due; the frames drawn.
  int FramesOver(uint32_t span) {
    int frames = 0;
    const Tick until = clock_now + span;
    while (static_cast<int32_t>(until - clock_now) > 0) {
      TickAt(clock_now + 16);
      if (!FrameDue(context, session, clock_now, kPointerAway)) continue;
      PresentFrame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(FramesAtRest, AScanPageWithItsCodeShownAndPolledDrawsNothing) {
  ReachScanPage("W1");
  Reply("check_pay", PayReply(0));
  PresentFrame();
  const int polls = Count("check_pay");
  EXPECT_EQ(FramesOver(10000), 0);
  EXPECT_GE(Count("check_pay") - polls, 4) << "the poll ran meanwhile";

  // What the page shows still asks for its frame: the payment arrives.
  Reply("check_pay", PayReply(1));
  Reply("order_info", OrderInfoReply("http://dl.test/w1"));
  EXPECT_GE(FramesOver(2100), 1);
  EXPECT_EQ(session.page(), Page::kOrder);
}

TEST_F(FramesAtRest, AnOrderPageWithItsDetailsDrawsNothing) {
  ReachScanPage("W1");
  Reply("check_pay", PayReply(1));
  Reply("order_info", OrderInfoReply("http://dl.test/w1"));
  RunUntil(clock_now + 2100);
  ASSERT_EQ(session.page(), Page::kOrder);
  ASSERT_TRUE(PublishedOrderDetails(shop.order_info).loaded);
  PresentFrame();
  EXPECT_EQ(FramesOver(10000), 0);

  // A toast on the page asks for its frames.
  ShowToast(session, "已复制订单号", clock_now);
  EXPECT_GE(FramesOver(2000), 2) << "the toast shown, then gone";
}

}  // namespace
}  // namespace flow_test
