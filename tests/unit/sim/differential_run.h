#pragma once
// A program on the fake clock against the scripted shop (the flow fixture), its window played
// as the platform plays it (FramedWindow), and the frame differential after every step. The
// steps are messages (a change, then the frame the window was asked for) and ticks; what they
// drew, what they broke and the last of them are kept for the test to assert and print.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_popup_host.h"
#include "purchase/flow_fixture.h"
#include "sim/frame_differential.h"
#include "sim/framed_window.h"

namespace frame_differential_test {

// The demo product with `extra` more versions, so that its version list scrolls.
std::string DemoProductWithVersions(int extra);

// The demo's create_order reply for the wechat code, as the order whose number ends in `serial`.
std::string CreatedOrder(const std::string& serial);

class DifferentialRun : public flow_test::FlowTest {
 protected:
  void SetUp() override;

  // Start-up's load of the product `reply` into the session.
  void LoadProduct(const std::string& reply);
  // The scripted shop's replies for a purchase with no paid order yet.
  void ScriptUnpaidPurchase();

  // A message: `changes` at the step's time, then the frame it asks for, and the check.
  void Message(const std::string& what, const std::function<void()>& changes);
  // The frame asked for, if any, and the check.
  void Step(const std::string& what);
  // Ticks every 16 ms for `span` ms, each tick a step.
  void Run(uint32_t span);
  // The pointer moved to `at`, then a press and a release there, each a step.
  void Click(PointF at);
  void Type(const std::string& digits);
  void Key(uint32_t key);

  // The centre of the last frame's topmost target of `action` (and `payload`, when given).
  PointF TargetCentre(ClickAction action, const std::string& payload = "");

  // The first findings and the steps before the first, to print.
  std::string Report() const;
  bool Broke(const char* rule) const;

  FakePopupHost popups;
  std::unique_ptr<FramedWindow> window;
  FrameDifferential differential;
  // A window that breaks a rule: what it does to each step before the check.
  std::function<void(FrameStep&)> alter_step;
  Tick start = 0;
  int whole_frames = 0;
  int partial_frames = 0;
  int frames_not_drawn = 0;
  std::vector<FrameFinding> findings;
  std::vector<std::string> found_at;  // "at N ms", beside each finding

 private:
  void Log(const std::string& line);

  std::deque<std::string> last_steps_;
  std::string steps_before_first_;
};

}  // namespace frame_differential_test
