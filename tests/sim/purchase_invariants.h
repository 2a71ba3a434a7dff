#pragma once
// The rules of the purchase, checked after every ask, answer, payment, frame and step of a
// simulated run. Each has a name that a failure prints:
//
//   paid-code-opens-its-order   A code paid while it is shown and valid (the one on screen, or
//                               one it replaced that the program still watches), with the
//                               window open and the buyer on the scan page, leads to that
//                               order's page within PaidShowsBoundMs(n) of the payment, n the
//                               orders that were in the rotation meanwhile (each is asked at
//                               most once before the paid one is again). The clock restarts at the
//                               start of each check of the order that the shop answered wrong
//                               (a fault, a hang, the deadline), and when the laptop wakes. A
//                               code that expires is owed one check made after its expiry.
//   shown-code-asked            Every order whose code was shown and is still valid is asked
//                               about at least once in every AskBoundMs(n) while the scan page
//                               shows (the same restarts).
//   one-check-in-flight         At most one check_pay is out at a time.
//   request-pace                No more requests than the rules allow, failures or not: one
//                               order is checked at most once in kPayPollPeriodMs; one
//                               order_info at a time, and the same order's next one no sooner
//                               than kOrderInfoRetryMs after the last ended; lookups at least
//                               kSubmitDebounceMs apart; a buyer message between two creations;
//                               one QR picture download at a time.
//   code-on-screen-is-current   A code drawn is the order on screen's and the order that the
//                               newest creation made; no modules are drawn that are no code.
//   card-belongs-to-order       A card or download link drawn on the order page, or copied from
//                               it, is the order shown's.
//   order-page-is-paid          The order page shows an order the shop has seen paid.
//   stale-answer-changes-nothing  An answer the program no longer waits for (a creation or
//                               lookup that a newer one replaced, a creation or details the
//                               buyer left behind) changes nothing the program reads: the slot's
//                               result, and for a creation the phone's cool-down.
//   ui-never-waits              The user interface thread never exchanges with the shop itself
//                               and never sleeps (and a run whose steps stop is stopped by the
//                               command line's watchdog, or the fuzzer's time-out, under this name).
//   flow-combination            The page, the submit state and the modal are in a combination
//                               the flow allows, and no step asked for a move it does not make.
//   switch-debounce             On the scan page, a channel switch or a refresh of an expired
//                               code that starts a new order comes kRefreshDebounceMs (500 ms)
//                               or more after the last one of this program run (the two share
//                               one debounce; an attempt that only shows the cool-down toast
//                               counts in the program but is not seen here, so the bound holds
//                               between those seen all the more).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "purchase/page_flow.h"
#include "shop/pay_check.h"
#include "simulation.h"

inline constexpr uint32_t kSimTickMs = 16;
inline constexpr uint32_t kCheckDeadlineMs = static_cast<uint32_t>(kCheckPayTimeoutS) * 1000;

// The longest an order with a valid code waits between two checks, with `orders` orders in the
// rotation and every check taking its whole deadline (PayCheckRoundMs).
constexpr uint32_t AskBoundMs(uint32_t orders) { return PayCheckRoundMs(orders, kCheckDeadlineMs, kSimTickMs); }

// A payment is seen by the next check of its order, which ends within its deadline and is taken
// over by the next tick.
constexpr uint32_t PaidShowsBoundMs(uint32_t orders) {
  return AskBoundMs(orders) + kCheckDeadlineMs + kSimTickMs;
}

class PurchaseInvariants final : public SimObserver {
 public:
  void AfterFrame(Simulation& sim, const DrawnFrame& frame) override;
  void AfterCall(Simulation& sim) override;
  void AfterAsk(Simulation& sim, const SimExchange& exchange) override;
  void BeforeAnswer(Simulation& sim, const SimExchange& exchange) override;
  void AfterAnswer(Simulation& sim, const SimExchange& exchange) override;
  void AfterPayment(Simulation& sim, const std::string& order_no) override;
  void AfterStep(Simulation& sim) override;

 private:
  // An order whose code this program run took over on the scan page since its last order page.
  struct Code {
    std::string phone;
    Tick shown_at = 0;
    uint32_t lifetime_ms = 0;
    bool drawn = false;    // the buyer has seen it
    Tick owed_since = 0;   // the start of the window in which it must be asked
    std::set<std::string> rotation;  // every order in the rotation since then
  };
  // A payment that the program must show.
  struct Promise {
    std::string order_no;
    Tick paid_at = 0;
    Tick since = 0;  // the bound runs from here
    std::set<std::string> rotation;  // every order in the rotation since then
  };

  void NewProgram(SimProgram& program);
  void NoteTakeOver(SimProgram& program);
  bool Valid(const Code& code, Tick now) const { return now - code.shown_at < code.lifetime_ms; }
  bool Watched(const SimProgram& program, const Code& code, Tick now) const;
  // The orders the checks go round now: those whose code this run has seen valid, and those the
  // program asks about (it may watch an order the frames never showed, replaced in the tick it
  // arrived: its checks take their turn too).
  std::set<std::string> Rotation(const SimProgram& program, Tick now) const;
  void CheckPromises(Simulation& sim, SimProgram& program);
  void CheckAsking(Simulation& sim, SimProgram& program);
  void CheckFlow(Simulation& sim, const SessionState& s);
  void CheckCopies(Simulation& sim, const SessionState& s);
  bool Stale(const SimExchange& exchange) const;
  std::string SlotState(SimProgram& program, const std::string& action) const;

  int32_t program_ = 0;
  std::map<std::string, Code> codes_;
  std::vector<Promise> promises_;
  // What the program waits for: the newest creation and lookup, and the serials up to which
  // creations and order details were left behind.
  uint64_t newest_create_ = 0;
  std::string newest_created_order_;
  bool newest_create_answered_ = false;
  uint64_t newest_lookup_ = 0;
  uint64_t newest_details_ = 0;
  uint64_t creations_left_upto_ = 0;
  uint64_t details_left_upto_ = 0;
  // The pace of the requests of this program run.
  std::map<uint64_t, const SimExchange*> out_;  // asked, not answered, by serial
  std::map<std::string, Tick> last_check_of_;
  bool looked_up_ = false;
  Tick last_lookup_at_ = 0;
  bool created_ = false;
  uint64_t messages_at_last_create_ = 0;
  // The order page visit: its order, and its last order_info's end.
  std::string visit_order_;
  bool visit_details_ended_ = false;
  Tick visit_details_end_ = 0;
  // The stale answer being handed over, and the program state it must leave as it was.
  bool stale_ = false;
  std::string before_;
  size_t clipboard_checked_ = 0;
  // The scan page as the last call of the core left it, and the last new order a switch or a
  // refresh started.
  struct ScanView {
    bool seen = false;
    bool on_scan = false;
    bool modal = false;
    bool expired = false;
    std::string channel;
  };
  ScanView scan_;
  bool switched_ = false;
  Tick last_switch_at_ = 0;
};
