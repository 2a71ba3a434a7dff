#pragma once
// The purchase simulator. It runs the real page flow, shop tasks, task slots, click and key
// dispatch and frames of the program (SimProgram) against a simulated shop (SimShop), on a
// simulated clock that ticks every 16 ms as the window's timer does and now and then jumps (a
// laptop that slept). Every choice comes from a Schedule: what the buyer does and when, how long
// each answer of the shop takes, whether it fails or never comes, when the buyer's phone pays a
// code that was shown. Only the clock, the transport with its deadline, and the desktop are
// fakes.
//
// Observers look at the run after every frame and every step: the purchase invariants are one
// (purchase_invariants.h); a frame check can be another. A broken rule is reported with Fail;
// the run stops at the end of that step and tells the rule with the last events.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_desktop.h"
#include "frame_view.h"
#include "layout/click_action.h"
#include "schedule.h"
#include "sim_clock.h"
#include "sim_program.h"
#include "sim_shop.h"
#include "task_threads.h"

class Buyer;
class Simulation;

// One request of the program to the shop, as the simulation scheduled and answered it.
struct SimExchange {
  uint64_t serial = 0;  // 1, 2, ... in the order the program asked
  uint64_t task = 0;
  int32_t program = 0;
  std::string action;    // the shop action, or "qr_picture" for the GET of a QR picture
  std::string order_no;  // the order asked about (check_pay, order_info, the picture's)
  std::string phone;     // the phone sent (check_order, create_order, order_info)
  HttpExchange request;
  Tick sent_at = 0;
  Tick answer_at = 0;  // when the answer (or the deadline's failure) reaches the task
  uint32_t timeout_ms = 0;
  bool hangs = false;  // the shop never answers
  bool late = false;   // the shop answers after the deadline
  ShopFault fault = ShopFault::kNone;
  // Set when it was answered:
  bool answered = false;
  Tick answered_at = 0;
  bool cut_by_exit = false;  // the program closed while it waited
  ShopAnswer answer;
};

// A frame the program drew, as the buyer saw it.
struct DrawnFrame {
  int32_t program = 0;
  Tick at = 0;
  FrameRegion region;
  // What the frame drew, what it was drawn from and what the reader was told after it.
  const FrameStep* step = nullptr;
  Page page = Page::kHome;
  ScreenCode code;                 // whole frames of the scan page
  std::vector<std::string> texts;  // whole frames
};

class SimObserver {
 public:
  virtual ~SimObserver() = default;
  virtual void AfterFrame(Simulation&, const DrawnFrame&) {}
  // After each call of the core: a window message handled, or the tick.
  virtual void AfterCall(Simulation&) {}
  // A request has just been asked (its answer is scheduled).
  virtual void AfterAsk(Simulation&, const SimExchange&) {}
  // Around the moment an answer reaches its task.
  virtual void BeforeAnswer(Simulation&, const SimExchange&) {}
  virtual void AfterAnswer(Simulation&, const SimExchange&) {}
  virtual void AfterPayment(Simulation&, const std::string& /*order_no*/) {}
  // After the step's answers, buyer messages, tick and frames.
  virtual void AfterStep(Simulation&) {}
};

struct SimFailure {
  std::string invariant;
  std::string detail;
  Tick at = 0;
  uint64_t step = 0;
  std::string events;  // the last events before it, one a line
};

struct SimOptions {
  uint32_t actions = 120;             // buyer actions in a run, then it settles
  uint32_t settle_ms = 90000;         // the time it is given to settle
  size_t event_lines = 50;            // events a failure prints
  bool trace = false;                 // print every event as it happens
  bool frame_differential = false;    // every frame drawn is also held against a whole frame
  std::atomic<uint64_t>* heartbeat = nullptr;  // counted up every step, for a watchdog
};

// How the shop of a run behaves, drawn from the schedule at the start.
struct ShopProfile {
  const char* name = "";
  uint32_t latency_low_ms = 0;
  uint32_t latency_high_ms = 0;
  uint32_t fault_percent = 0;
  uint32_t hang_percent = 0;
};

class Simulation {
 public:
  explicit Simulation(Schedule& schedule, SimOptions options = SimOptions{});
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  void AddObserver(SimObserver* observer) { observers_.push_back(observer); }
  // Runs until the buyer has done its actions and the run has settled, or a rule broke.
  std::optional<SimFailure> Run();

  // --- For observers ---
  void Fail(const std::string& invariant, const std::string& detail);
  void Log(const std::string& event);
  Tick now() const { return clock_.now; }
  Tick start() const { return start_; }
  uint64_t steps() const { return steps_; }
  uint64_t frames() const { return frames_; }
  uint64_t whole_frames() const { return whole_frames_; }
  SimProgram* program() { return program_.get(); }
  const SimShop& shop() const { return shop_; }
  const std::deque<SimExchange>& exchanges() const { return exchanges_; }
  // The steps' happenings: what an observer's AfterStep sees.
  bool resumed_this_step() const { return resumed_; }  // the clock jumped before this step
  bool program_ended_this_step() const { return program_ended_; }
  int32_t sleeps_by_user_interface() const { return ui_sleeps_; }
  // The window messages the buyer has sent, all program runs counted.
  uint64_t messages() const { return messages_; }
  const ShopProfile& profile() const { return profile_; }
  const ProductSetup& product() const { return product_; }
  // The codes the buyer has seen, every program run counted, oldest first.
  const std::vector<std::string>& shown_codes() const { return shown_codes_; }
  // The code of the last whole frame of the scan page of this program run (none drawn else).
  const ScreenCode& screen_code() const { return screen_code_; }

  // --- The buyer's hands: window messages, each at the current tick ---
  // A press and release on the topmost target of `action` (with `payload` unless empty), at a
  // point inside it; false when the last frame drew none.
  bool ClickOn(ClickAction action, const std::string& payload = std::string());
  void ClickAt(int32_t x, int32_t y);
  void PressAt(int32_t x, int32_t y);
  void ReleaseAt(int32_t x, int32_t y);
  void DoubleClickPressAt();
  void Key(uint32_t key, bool ctrl = false, bool shift = false);
  void Char(uint32_t code);
  void Close(CloseRequestPath path);
  // A release on row `row` of the open list shown; false when no list is open.
  bool ChooseListRow(uint32_t row);
  // The point the buyer would click on a target of `action` (with `payload` unless empty).
  bool PointOn(ClickAction action, const std::string& payload, int32_t* x, int32_t* y);
  // --- The world around the program ---
  void Pay(const std::string& order_no);
  void Refund(const std::string& order_no);
  void Suspend(uint32_t ms);  // the next step comes `ms` later
  void Relaunch();
  // Draws the frame the window was asked for, if any.
  void PaintIfAsked();
  Schedule& schedule() { return schedule_; }
  FakeDesktop& desktop() { return desktop_; }

 private:
  void Step();
  void DeliverDueAnswers();
  void Deliver(SimExchange& exchange, bool cut_by_exit);
  void CollectQuestions();
  void ScheduleAnswer(SimExchange& exchange);
  void AfterMessage();
  void EndProgram();
  void LogFlowChanges();
  std::string Describe(const SimExchange& exchange) const;

  ::Schedule& schedule_;
  SimOptions options_;
  SimClock clock_;
  Tick start_ = 0;
  TaskThreads tasks_;
  FakeDesktop desktop_;
  SimShop shop_;
  ShopProfile profile_;
  ProductSetup product_;
  std::unique_ptr<SimProgram> program_;
  int32_t next_program_ = 1;
  std::unique_ptr<Buyer> buyer_;
  std::vector<SimObserver*> observers_;
  std::deque<SimExchange> exchanges_;  // references stay valid as it grows
  std::vector<uint64_t> waiting_;  // serials of the exchanges not yet answered
  std::vector<std::string> shown_codes_;
  ScreenCode screen_code_;
  uint64_t steps_ = 0;
  uint64_t frames_ = 0;
  uint64_t whole_frames_ = 0;
  uint32_t suspend_ms_ = 0;
  bool resumed_ = false;
  bool program_ended_ = false;
  int32_t ui_sleeps_ = 0;
  uint64_t messages_ = 0;
  std::optional<SimFailure> failure_;
  std::deque<std::string> events_;
  std::string logged_flow_;
};
