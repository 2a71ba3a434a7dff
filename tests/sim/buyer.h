#pragma once
// The buyer of a simulated run, and the buyer's phone: after a pause drawn from the schedule
// (a moment, a while, a few minutes), an action that fits the page on screen, made of window
// messages a few steps apart: typing a phone number (valid or not) or editing it, choosing a
// version, submitting (by click, Enter or a double click), going back, switching the channel,
// refreshing an expired code, closing the window (and answering the discount offer that may
// come), the order page's copy buttons and texts, keys, clicks anywhere. The phone pays any
// code the buyer has seen, at any time; now and then the laptop sleeps, or the shop refunds
// the order on screen. A message names what it acts on, and finds it in the last frame when
// its time comes: the screen may have changed in between, as a real buyer's may.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "layout/click_action.h"
#include "schedule.h"

class Simulation;

class Buyer {
 public:
  Buyer(Schedule& schedule, uint32_t actions) : schedule_(schedule), actions_(actions) {}

  // One step of the buyer: the next message of the action under way once its time has come, or
  // a new action once the pause before it is over.
  void Step(Simulation& sim);
  // The buyer has done its actions, or the schedule has run out.
  bool done() const { return actions_done_ >= actions_ || schedule_.Exhausted(); }
  // The window is gone: what was under way in it stops.
  void Forget() { moves_.clear(); }

 private:
  using Act = std::function<void(Simulation&)>;
  struct Move {
    uint32_t after_steps = 0;  // 0: in the same step as the move before, without a frame between
    Act act;
  };

  void Then(uint32_t after_steps, Act act) { moves_.push_back(Move{after_steps, std::move(act)}); }
  uint32_t Gap() { return schedule_.Between(0, 6); }
  uint32_t Pause();
  void Plan(Simulation& sim);
  void PlanHome(Simulation& sim);
  void PlanScan(Simulation& sim);
  void PlanOrder(Simulation& sim);
  void PlanModal(Simulation& sim);

  void Click(ClickAction action, const std::string& payload = std::string());
  void DoubleClick(ClickAction action, const std::string& payload = std::string());
  void ClickAnywhere();
  void TypePhone(const std::string& phone);
  void EditPhone();
  void PastePhone(const std::string& phone);
  void ChooseVersion();
  void PressKeys();
  void CloseWindow();
  void PayACode(Simulation& sim);
  void Sleep();
  std::string ValidPhone();
  std::string InvalidPhone();

  Schedule& schedule_;
  uint32_t actions_;
  uint32_t actions_done_ = 0;
  std::deque<Move> moves_;
  uint32_t wait_ = 0;
  bool paused_ = false;
};
