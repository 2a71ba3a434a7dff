// The frame differential over the demo shop walked through by a buyer (typing, the caret, the
// phone error, a list opened and scrolled, the lookup's progress, the scan page's spinner, a code
// that expires and is refreshed, the payment, the order page's copy toast, Tab), over random
// layouts made from the fuzz corpus's, and against windows that break each of its rules.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/fake_popup_host.h"
#include "frame/compose_frame.h"
#include "layout_tool/demo_sample.h"
#include "sim/frame_differential.h"
#include "sim/framed_window.h"
#include "ui/dropdown.h"
#include "ui/dropdown_list.h"
#include "ui/flow_fixture.h"
#include "ui/key_codes.h"
#include "ui/keyboard.h"
#include "ui/user_actions.h"

namespace {

using flow_test::FlowTest;
using flow_test::LookupReply;
using flow_test::PayReply;

// The demo product with `extra` more versions, so that its version list scrolls.
std::string DemoProductWithVersions(int extra) {
  std::string reply = DemoSample().product_reply;
  const std::string versions = "\"versions\": [";
  const size_t at = reply.find(versions);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the demo product has no versions";
    return reply;
  }
  std::string added;
  for (int i = 1; i <= extra; ++i) {
    added += "{\"id\": " + std::to_string(100 + i) + ", \"name\": \"版本 " + std::to_string(i) +
             "\", \"price\": \"9.90\", \"sort\": " + std::to_string(10 + i) + "}, ";
  }
  reply.insert(at + versions.size(), added);
  return reply;
}

// The demo's create_order reply for the wechat code, as order number `serial` of the day.
std::string CreatedOrder(const std::string& serial) {
  std::string reply = DemoSample().created.at("wechat");
  const std::string number = "\"order_no\": \"";
  const size_t at = reply.find(number);
  if (at == std::string::npos) return reply;
  const std::string old_no = reply.substr(at + number.size(), reply.find('"', at + number.size()) - at - number.size());
  const std::string new_no = old_no.substr(0, old_no.size() - serial.size()) + serial;
  for (size_t found = reply.find(old_no); found != std::string::npos; found = reply.find(old_no, found + new_no.size())) {
    reply.replace(found, old_no.size(), new_no);
  }
  return reply;
}

// A program on the fake clock and the scripted shop, its window played as the platform plays it,
// and the differential after every step. What the steps broke, and what they drew, is kept.
class DifferentialRun : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    context.popups = &popups;
    window = std::make_unique<FramedWindow>(ui, context, surface);
  }

  void LoadProduct(const std::string& reply) {
    void* const main_window = session.main_window;
    std::string error;
    session = SessionState{};
    ASSERT_TRUE(LoadPreviewProduct(reply, session, error)) << error;
    session.main_window = main_window;
  }

  // What a step does to the window besides the tick: `changes` at the step's time (a message),
  // then the paint it asked for, if any, and the check.
  void Message(const std::function<void()>& changes) {
    changes();
    window->Invalidate();
    Step();
  }

  void Step() {
    const FrameStep step = window->Paint(clock_now);
    if (step.drawn) {
      ++(step.region.whole ? whole_frames : partial_frames);
    } else {
      ++frames_not_drawn;
    }
    FrameStep checked = step;
    if (alter_step) alter_step(checked);
    for (const FrameFinding& finding : differential.Check(context, session, checked)) {
      findings.push_back("at " + std::to_string(clock_now - start) + " ms: " + finding.rule + ": " + finding.detail);
      rules_broken.push_back(finding.rule);
    }
  }

  // Ticks every 16 ms for `span` ms, each tick a step.
  void Run(uint32_t span) {
    const Tick until = clock_now + span;
    while (static_cast<int32_t>(until - clock_now) > 0) {
      clock_now += 16;
      window->Timer(clock_now);
      Step();
    }
  }

  // A press and a release at `at`, each a message, after the pointer moved there.
  void Click(PointF at) {
    window->MovePointer(at);
    Step();
    const int32_t x = static_cast<int32_t>(at.x);
    const int32_t y = static_cast<int32_t>(at.y);
    Message([&] { OnMouseDown(widgets, x, y); });
    Message([&] { HandleClick(ui, x, y, clock_now); });
  }

  // The centre of the last frame's topmost target of `action` (with `payload`, when given).
  PointF TargetCentre(ClickAction action, const std::string& payload = "") {
    for (auto it = context.hits.targets.rbegin(); it != context.hits.targets.rend(); ++it) {
      if (it->action != action || (!payload.empty() && it->payload != payload)) continue;
      return PointF{(it->rect.left + it->rect.right) / 2, (it->rect.top + it->rect.bottom) / 2};
    }
    ADD_FAILURE() << "no target of action " << static_cast<int>(action) << " '" << payload << "'";
    return PointF{-1000, -1000};
  }

  void Type(const std::string& digits) {
    for (char digit : digits) {
      Message([&] { HandleChar(ui, static_cast<uint32_t>(digit)); });
      Run(48);
    }
  }

  void Key(uint32_t key) {
    Message([&] { HandleKey(ui, key, false, false, clock_now); });
  }

  std::string FirstFindings() const {
    std::string text;
    for (size_t i = 0; i < findings.size() && i < 8; ++i) text += findings[i] + "\n";
    return text;
  }

  FakePopupHost popups;
  std::unique_ptr<FramedWindow> window;
  FrameDifferential differential;
  // A window that breaks a rule changes what the differential is told.
  std::function<void(FrameStep&)> alter_step;
  Tick start = clock_now;
  int whole_frames = 0;
  int partial_frames = 0;
  int frames_not_drawn = 0;
  std::vector<std::string> findings;
  std::vector<std::string> rules_broken;
};

// The demo walked through from the home page to the order page; each stage is asserted where it
// ends, so that the walk cannot pass by what it is about.
class DemoWalk : public DifferentialRun {
 protected:
  void SetUp() override {
    DifferentialRun::SetUp();
    LoadProduct(DemoProductWithVersions(12));
    session.config.qr_expire_wechat_s = 6;
    Reply("check_order", LookupReply(false));
    Reply("create_order", CreatedOrder("0001"));
    Reply("check_pay", PayReply(0));
    Reply("order_info", DemoSample().card_order);
    start = clock_now;
  }

  // The walk; `stop` (when set) ends it early once it returns true after a step of Run.
  void Walk() {
    Run(100);
    // Hover over the buy button and away.
    window->MovePointer(TargetCentre(ClickAction::kSubmit));
    Run(64);
    window->MovePointer(PointF{-100, -100});
    Run(64);

    // The phone field: the caret blinks, digits typed, a phone too short refused with its toast.
    Click(TargetCentre(ClickAction::kFocusInput, "phone"));
    Run(1100);
    Type("13800");
    Run(600);
    Click(TargetCentre(ClickAction::kSubmit));
    EXPECT_EQ(session.submit_state, SubmitState::kShowingError);
    Run(1700);
    EXPECT_EQ(session.submit_state, SubmitState::kIdle);

    // The version list opened, scrolled by the wheel and a row chosen.
    Click(TargetCentre(ClickAction::kToggleDropdown, "version"));
    EXPECT_TRUE(IsDropdownOpen(widgets, "version"));
    Run(100);
    Message([&] { AddWheel(widgets, -240); });
    Run(100);
    EXPECT_GT(widgets.dropdown_popups["version"].scroll_top, 0) << "the list scrolled";
    Message([&] {
      if (PopupRelease(widgets, "version", 20, 30)) popups.HidePopup("version");
    });
    Run(100);
    EXPECT_FALSE(IsDropdownOpen(widgets, "version"));

    // The rest of the number, the lookup's progress, no order: the scan page and its spinner.
    Click(TargetCentre(ClickAction::kFocusInput, "phone"));
    Type("138000");
    Click(TargetCentre(ClickAction::kSubmit));
    EXPECT_EQ(session.submit_state, SubmitState::kLookingUp);
    Run(3000);
    ASSERT_EQ(session.page, Page::kScan);
    ASSERT_FALSE(session.qr_matrix.empty());

    // The code expires and a new one is asked for.
    Run(6500);
    EXPECT_TRUE(session.qr_expired);
    Reply("create_order", CreatedOrder("0002"));
    Click(TargetCentre(ClickAction::kRefreshQr));
    Run(1000);
    EXPECT_FALSE(session.qr_expired);

    // The code is paid: the order page with its card; the card copied, and its toast ends.
    Reply("check_pay", PayReply(1));
    Run(2600);
    ASSERT_EQ(session.page, Page::kOrder);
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
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings, the first:\n" << FirstFindings();
  // The walk drew parts of the window (the caret, the progress, the spinner, the toast's end),
  // whole frames, and rested.
  EXPECT_GT(partial_frames, 100);
  EXPECT_GT(whole_frames, 20);
  EXPECT_GT(frames_not_drawn, 100);
  std::printf("[ walk ] %d whole frames, %d partial, %d steps without a frame, %.2f s\n", whole_frames,
              partial_frames, frames_not_drawn, seconds);
}

}  // namespace
