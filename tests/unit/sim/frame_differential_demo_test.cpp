// The frame differential over the demo shop walked through by a buyer: typing and the caret, the
// phone error, a list opened and scrolled, the lookup's progress, the scan page's spinner, a code
// that expires and is refreshed, the payment, the order page's copy toast, Tab. Then windows
// that each break one of its rules, and the rule it names.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "layout_tool/demo_sample.h"
#include "purchase/toast.h"
#include "session/purchase_paths.h"
#include "sim/differential_run.h"
#include "widgets/dropdown.h"
#include "widgets/dropdown_list.h"
#include "widgets/key_codes.h"

namespace frame_differential_test {
namespace {

class DemoWalk : public DifferentialRun {
 protected:
  void SetUp() override {
    DifferentialRun::SetUp();
    LoadProduct(DemoProductWithVersions(12));
    session.config.qr_expire_wechat_s = 6;
    ScriptUnpaidPurchase();
  }

  // The home page with the phone field focused, its caret blinking, some digits typed.
  void FocusThePhoneField() {
    Run(100);
    Click(TargetCentre(ClickAction::kFocusInput, "phone"));
    Run(1100);
    Type("13800");
  }

  // The rest of the number, the lookup's progress, no order: the scan page with its code.
  void ReachTheScanPage() {
    Click(TargetCentre(ClickAction::kFocusInput, "phone"));
    Type("138000");
    Click(TargetCentre(ClickAction::kSubmit));
    EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
    Run(3000);
    ASSERT_EQ(session.page(), Page::kScan);
    ASSERT_FALSE(session.qr_matrix.empty());
  }

  void Walk() {
    // Hover over the buy button and away.
    Run(100);
    window->MovePointer(TargetCentre(ClickAction::kSubmit));
    Step("pointer over the buy button");
    Run(64);
    window->MovePointer(PointF{-100, -100});
    Step("pointer away");

    // The caret blinks, digits typed, a number too short refused with its notice.
    FocusThePhoneField();
    Run(600);
    Click(TargetCentre(ClickAction::kSubmit));
    EXPECT_EQ(session.submit_state(), SubmitState::kShowingError);
    Run(1700);
    EXPECT_EQ(session.submit_state(), SubmitState::kIdle);

    // The version list opened, scrolled by the wheel and a row chosen.
    Click(TargetCentre(ClickAction::kToggleDropdown, "version"));
    EXPECT_TRUE(IsDropdownOpen(widgets, "version"));
    Run(100);
    Message("wheel", [&] { AddWheel(widgets, -240); });
    Run(100);
    EXPECT_GT(widgets.dropdown_popups["version"].scroll_top, 0) << "the list scrolled";
    Message("release on the list's second row", [&] {
      if (PopupRelease(widgets, "version", 20, 30)) popups.HidePopup("version");
    });
    Run(100);
    EXPECT_FALSE(IsDropdownOpen(widgets, "version"));

    ReachTheScanPage();

    // The code expires and a new one is asked for.
    Run(6500);
    EXPECT_TRUE(session.qr_expired());
    Reply("create_order", CreatedOrder("0002"));
    Click(TargetCentre(ClickAction::kRefreshQr));
    Run(1000);
    EXPECT_FALSE(session.qr_expired());

    // The code is paid: the order page with its card; the card copied, and its toast ends.
    Reply("check_pay", flow_test::PayReply(1));
    Run(2600);
    ASSERT_EQ(session.page(), Page::kOrder);
    Click(TargetCentre(ClickAction::kCopyCard));
    EXPECT_FALSE(session.toast_message.empty());
    Run(1700);

    // Tab through the page's controls.
    for (int i = 0; i < 4; ++i) {
      Key(kKeyTab);
      Run(200);
    }
  }
};

TEST_F(DemoWalk, EveryChangeOfTheDemoWalkIsDrawnAndHeard) {
  const auto began = std::chrono::steady_clock::now();
  Walk();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_TRUE(findings.empty()) << Report();
  // The walk drew parts of the window (the caret, the progress, the spinner, the toast's end),
  // whole frames, and rested.
  EXPECT_GT(partial_frames, 100);
  EXPECT_GT(whole_frames, 20);
  EXPECT_GT(frames_not_drawn, 100);
  std::printf("[ walk ] %d whole frames, %d partial, %d steps without a frame, %.2f s\n", whole_frames,
              partial_frames, frames_not_drawn, seconds);
}

// A window, or a program, that breaks one rule: what it does to the program's frames (after each
// step, before the check) or to its state (once the page is reached), and the rule named.
struct Fault {
  const char* what;
  bool on_the_scan_page;  // else the home page with the caret blinking and a toast that ends
  std::function<void(RenderContext&, FrameStep&)> alter_step;
  std::function<void(RenderContext&, SessionState&)> meanwhile;
  const char* rule;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.what; }

std::vector<Fault> Faults() {
  const auto nothing = [](RenderContext&, SessionState&) {};
  const auto keeps_whole_hits = [kept = std::make_shared<PageHits>()](RenderContext& context,
                                                                      FrameStep& step) {
    if (step.drawn && step.region.whole) *kept = context.hits;
    if (step.drawn && !step.region.whole) context.hits = *kept;
  };
  return {
      {"painters that ask for no frame", false,
       [](RenderContext& context, FrameStep&) { context.shown.schedule = FrameSchedule{}; }, nothing,
       kRuleUndrawnChange},
      {"a part drawn without the blocks in it (their bounds recorded too small)", false,
       [](RenderContext& context, FrameStep& step) {
         if (!step.drawn || !step.region.whole) return;
         for (RectF& bounds : context.block_bounds) bounds = RectF{0, 0, 1, 1};
       },
       nothing, kRulePartAsWhole},
      {"a part that keeps the last whole frame's targets and objects", false, keeps_whole_hits, nothing,
       kRuleTreeAsWhole},
      {"a window that tells the reader after whole frames only", false,
       [](RenderContext&, FrameStep& step) {
         if (!step.region.whole) step.events.clear();
       },
       nothing, kRuleReaderTold},
      {"a drawn state that misses the code's expiry", true, nullptr,
       [](RenderContext& context, SessionState& session) {
         ReachPurchase(session, Page::kScan, OrderPhase::kExpired);
         context.shown.flow.purchase = session.purchase;
       },
       kRuleUndrawnChange},
  };
}

class FaultyWindow : public DemoWalk, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultyWindow, TheDifferentialNamesTheRuleItBreaks) {
  const Fault& fault = GetParam();
  if (fault.alter_step) alter_step = [&](FrameStep& step) { fault.alter_step(context, step); };
  FocusThePhoneField();
  if (fault.on_the_scan_page) {
    ReachTheScanPage();
  } else {
    Message("a toast", [&] { ShowToast(session, "卡密已复制", clock_now); });
  }
  fault.meanwhile(context, session);
  Run(2000);
  EXPECT_TRUE(Broke(fault.rule)) << "expected: " << fault.rule << "\n" << Report();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyWindow, ::testing::ValuesIn(Faults()));

}  // namespace
}  // namespace frame_differential_test
