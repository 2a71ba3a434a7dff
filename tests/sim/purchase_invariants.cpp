#include "purchase_invariants.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "purchase/submit_purchase.h"
#include "shop/order_tasks.h"

namespace {

// `a` comes after `b` on the wrapping tick.
bool After(Tick a, Tick b) { return static_cast<int32_t>(a - b) > 0; }
Tick Later(Tick a, Tick b) { return After(a, b) ? a : b; }

std::string Ms(uint32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%03u s", ms / 1000, ms % 1000);
  return text;
}

const char* PageName(Page page) {
  switch (page) {
    case Page::kHome: return "home";
    case Page::kScan: return "scan";
    case Page::kOrder: return "order";
  }
  return "?";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An order number of the simulated shop somewhere in the text; empty when none.
std::string OrderNoIn(const std::string& text) {
  for (size_t at = text.find("SIM"); at != std::string::npos; at = text.find("SIM", at + 1)) {
    uint32_t serial = 0;
    if (SimShop::SerialOf(text.substr(at, 9), &serial)) return text.substr(at, 9);
  }
  return std::string();
}

}  // namespace

void PurchaseInvariants::NewProgram(SimProgram& program) {
  const size_t checked = clipboard_checked_;  // the clipboard outlives the program
  *this = PurchaseInvariants();
  program_ = program.id();
  clipboard_checked_ = checked;
}

void PurchaseInvariants::NoteTakeOver(SimProgram& program) {
  const SessionState& s = program.session();
  if (s.page() != Page::kScan || s.paid() || s.order_no.empty() || s.qr_shown_at == 0) return;
  if (codes_.count(s.order_no)) return;
  Code code;
  code.phone = s.phone;
  code.shown_at = s.qr_shown_at;
  code.lifetime_ms = s.qr_lifetime_ms;
  code.owed_since = s.qr_shown_at;
  codes_[s.order_no] = code;
}

bool PurchaseInvariants::Watched(const SimProgram& program, const Code& code, Tick now) const {
  const SessionState& s = program.session();
  return s.page() == Page::kScan && !s.paid() && code.drawn && Valid(code, now) && code.phone == s.phone;
}

std::set<std::string> PurchaseInvariants::Rotation(const SimProgram& program, Tick now) const {
  const SessionState& s = program.session();
  std::set<std::string> orders;
  for (const auto& [order_no, code] : codes_) {
    if (Valid(code, now) && code.phone == s.phone) orders.insert(order_no);
  }
  for (const WatchedOrder& watched : s.watched_orders) orders.insert(watched.order_no);
  if (s.page() == Page::kScan && !s.order_no.empty() && !s.qr_expired() && !s.order_creating())
    orders.insert(s.order_no);
  return orders;
}

void PurchaseInvariants::AfterFrame(Simulation& sim, const DrawnFrame& frame) {
  SimProgram* program = sim.program();
  if (!program) return;
  if (program->id() != program_) NewProgram(*program);
  NoteTakeOver(*program);
  if (!frame.region.whole) return;
  const SessionState& s = program->session();
  if (frame.page == Page::kScan) {
    const ScreenCode& code = frame.code;
    if (code.garbled) sim.Fail("code-on-screen-is-current", "the QR block shows modules that are no order's code");
    if (code.drawn) {
      if (code.order_no != s.order_no) {
        sim.Fail("code-on-screen-is-current",
                 "the code of " + code.order_no + " is drawn while the order on screen is '" + s.order_no + "'");
      } else if (!newest_create_answered_ || code.order_no != newest_created_order_) {
        sim.Fail("code-on-screen-is-current",
                 "the code of " + code.order_no + " is drawn, but the newest creation (#" +
                     std::to_string(newest_create_) + ") " +
                     (newest_create_answered_ ? "made '" + newest_created_order_ + "'" : "has not been answered"));
      }
      const auto found = codes_.find(code.order_no);
      if (found != codes_.end() && !code.veiled) found->second.drawn = true;
    }
  }
  // A copy made by the message before this frame, checked before a tick can change the page.
  CheckCopies(sim, s);
  if (frame.page == Page::kOrder) {
    // What is drawn, and what a reader hears of it (the download link is read out with its button).
    std::vector<std::string> shown = frame.texts;
    for (const AccessibleObject& object : program->context().hits.accessible_tree.objects) {
      shown.push_back(object.name);
      shown.push_back(object.value);
    }
    for (const std::string& text : shown) {
      if ((Contains(text, "SIMCARD-") && !Contains(text, SimShop::CardOf(s.order_no))) ||
          (Contains(text, "dl.sim/") && !Contains(text, SimShop::LinkOf(s.order_no)))) {
        sim.Fail("card-belongs-to-order", "the order page of " + s.order_no + " shows '" + text + "'");
      }
    }
  }
}

void PurchaseInvariants::AfterCall(Simulation& sim) {
  SimProgram* program = sim.program();
  if (!program) return;
  if (program->id() != program_) NewProgram(*program);
  const SessionState& s = program->session();
  ScanView now;
  now.seen = true;
  now.on_scan = s.page() == Page::kScan;
  now.modal = s.modal_visible();
  now.expired = s.qr_expired();
  now.channel = s.pay_channel;
  // On the scan page only a switch changes the channel; a new order without a switch and with
  // no offer open (whose acceptance is a new order too) is a refresh.
  const bool stayed = scan_.seen && scan_.on_scan && now.on_scan;
  const bool switched = stayed && now.channel != scan_.channel;
  const bool refreshed = stayed && !scan_.modal && scan_.expired && !now.expired && s.order_creating();
  if (switched || refreshed) {
    const char* what = switched ? "a switch to " : "a refresh of the expired code of ";
    const std::string detail = std::string(what) + (switched ? now.channel : s.order_no);
    if (switched_ && sim.now() - last_switch_at_ < kRefreshDebounceMs) {
      sim.Fail("switch-debounce", detail + " " + std::to_string(sim.now() - last_switch_at_) +
                                      " ms after the last switch or refresh (at least " +
                                      std::to_string(kRefreshDebounceMs) + " ms)");
    }
    switched_ = true;
    last_switch_at_ = sim.now();
  }
  scan_ = std::move(now);
}

void PurchaseInvariants::AfterAsk(Simulation& sim, const SimExchange& exchange) {
  SimProgram* program = sim.program();
  if (!program) return;
  if (program->id() != program_) NewProgram(*program);
  if (exchange.program != program_) return;
  const std::string& action = exchange.action;
  const Tick at = exchange.sent_at;
  for (const auto& [serial, other] : out_) {
    if (other->action != action) continue;
    if (action == "check_pay") {
      sim.Fail("one-check-in-flight", "check_pay #" + std::to_string(exchange.serial) + " of " + exchange.order_no +
                                          " while #" + std::to_string(serial) + " of " + other->order_no + " is out");
    } else if (action == "order_info" || action == "qr_picture") {
      sim.Fail("request-pace", action + " #" + std::to_string(exchange.serial) + " while #" + std::to_string(serial) +
                                   " is out");
    }
  }
  out_[exchange.serial] = &exchange;
  if (action == "check_pay") {
    const auto last = last_check_of_.find(exchange.order_no);
    if (last != last_check_of_.end() && at - last->second < kPayPollPeriodMs) {
      sim.Fail("request-pace", exchange.order_no + " checked again " + Ms(at - last->second) + " after its last check");
    }
    last_check_of_[exchange.order_no] = at;
    const auto code = codes_.find(exchange.order_no);
    if (code != codes_.end()) {
      code->second.owed_since = at;
      code->second.rotation = Rotation(*program, at);
    }
  } else if (action == "order_info") {
    newest_details_ = exchange.serial;
    if (visit_order_ == exchange.order_no && visit_details_ended_ && at - visit_details_end_ < kOrderInfoRetryMs) {
      sim.Fail("request-pace", "order_info of " + exchange.order_no + " asked again " + Ms(at - visit_details_end_) +
                                   " after the last one ended");
    }
  } else if (action == "check_order") {
    if (looked_up_ && at - last_lookup_at_ < kSubmitDebounceMs) {
      sim.Fail("request-pace", "a lookup " + Ms(at - last_lookup_at_) + " after the last one");
    }
    looked_up_ = true;
    last_lookup_at_ = at;
    newest_lookup_ = exchange.serial;
  } else if (action == "create_order") {
    if (created_ && sim.messages() == messages_at_last_create_) {
      sim.Fail("request-pace", "create_order #" + std::to_string(exchange.serial) +
                                   " without a message of the buyer since the last creation");
    }
    created_ = true;
    messages_at_last_create_ = sim.messages();
    newest_create_ = exchange.serial;
    newest_create_answered_ = false;
    newest_created_order_.clear();
  }
}

bool PurchaseInvariants::Stale(const SimExchange& exchange) const {
  if (exchange.action == "create_order") {
    return exchange.serial != newest_create_ || exchange.serial <= creations_left_upto_;
  }
  if (exchange.action == "check_order") return exchange.serial != newest_lookup_;
  if (exchange.action == "order_info") return exchange.serial <= details_left_upto_;
  return false;
}

std::string PurchaseInvariants::SlotState(SimProgram& program, const std::string& action) const {
  ShopContext& shop = program.shop();
  if (action == "create_order") {
    const std::optional<CreatedOrder> created = shop.create.Peek();
    std::string state = created ? "creation '" + created->order_no + "'" : "no creation";
    std::lock_guard<std::mutex> hold(shop.cooldowns.lock);
    std::map<std::string, Tick> blocks(shop.cooldowns.until.begin(), shop.cooldowns.until.end());
    for (const auto& [phone, until] : blocks) state += ", " + phone + " blocked until " + std::to_string(until);
    return state;
  }
  if (action == "check_order") {
    const std::optional<OrderLookup> lookup = shop.lookup.Peek();
    if (!lookup) return "no lookup";
    return lookup->found ? "lookup found '" + lookup->order_no + "'" : "lookup found nothing";
  }
  return shop.order_info.slot.Locked([](const TaskSlot<OrderInfoResult>::State& state) {
    if (!state.result) return std::string("no details");
    const OrderInfoResult& r = *state.result;
    return "details " + std::string(r.details.loaded ? "loaded" : "none") + " card '" + r.details.card_content +
           "' link '" + r.details.download_link + "'" + (r.refund_notice_pending ? ", a refund notice" : "");
  });
}

void PurchaseInvariants::BeforeAnswer(Simulation& sim, const SimExchange& exchange) {
  // Answered: no longer out, also for the next question its task may ask at once.
  out_.erase(exchange.serial);
  stale_ = false;
  SimProgram* program = sim.program();
  if (!program || exchange.program != program_ || exchange.cut_by_exit) return;
  stale_ = Stale(exchange);
  if (stale_) before_ = SlotState(*program, exchange.action);
}

void PurchaseInvariants::AfterAnswer(Simulation& sim, const SimExchange& exchange) {
  SimProgram* program = sim.program();
  if (!program || exchange.program != program_ || exchange.cut_by_exit) return;
  if (stale_) {
    stale_ = false;
    const std::string after = SlotState(*program, exchange.action);
    if (after != before_) {
      sim.Fail("stale-answer-changes-nothing", exchange.action + " #" + std::to_string(exchange.serial) +
                                                   ", no longer waited for, changed " + before_ + " into " + after);
    }
  }
  if (exchange.action == "create_order" && exchange.serial == newest_create_) {
    newest_create_answered_ = true;
    newest_created_order_ = exchange.answer.created_order;
  }
  if (exchange.action == "order_info" && exchange.order_no == visit_order_) {
    visit_details_ended_ = true;
    visit_details_end_ = exchange.answered_at;
  }
  if (exchange.action != "check_pay") return;
  const auto code = codes_.find(exchange.order_no);
  for (auto promise = promises_.begin(); promise != promises_.end();) {
    // A check that the shop handled after the payment and answered wrong: the bound starts
    // again from that check's start.
    if (promise->order_no != exchange.order_no || exchange.answer.truthful) {
      ++promise;
      continue;
    }
    promise->since = Later(promise->since, exchange.sent_at);
    // Once its code has expired the order is owed one check made after that: if the shop failed
    // it, the program may stop asking.
    const bool after_expiry = code != codes_.end() &&
                              !After(code->second.shown_at + code->second.lifetime_ms, exchange.sent_at);
    promise = after_expiry ? promises_.erase(promise) : promise + 1;
  }
}

void PurchaseInvariants::AfterPayment(Simulation& sim, const std::string& order_no) {
  SimProgram* program = sim.program();
  if (!program) return;
  if (program->id() != program_) NewProgram(*program);
  const auto code = codes_.find(order_no);
  if (code == codes_.end() || !Watched(*program, code->second, sim.now())) return;
  for (const Promise& promise : promises_) {
    if (promise.order_no == order_no) return;
  }
  promises_.push_back(Promise{order_no, sim.now(), sim.now(), Rotation(*program, sim.now())});
  sim.Log("rule: the payment of " + order_no + " must open its order page");
}

void PurchaseInvariants::CheckPromises(Simulation& sim, SimProgram& program) {
  const SessionState& s = program.session();
  const Tick now = sim.now();
  for (auto promise = promises_.begin(); promise != promises_.end();) {
    const auto code = codes_.find(promise->order_no);
    // Kept: its order page shows. Given up: another paid order's page shows (the program shows
    // one), the buyer went back, the number changed.
    if (s.page() != Page::kScan || code == codes_.end() || code->second.phone != s.phone) {
      if (s.page() == Page::kOrder && s.order_no == promise->order_no) {
        sim.Log("rule: the payment of " + promise->order_no + " opened its order page after " +
                Ms(now - promise->paid_at));
      }
      promise = promises_.erase(promise);
      continue;
    }
    const std::set<std::string> orders = Rotation(program, now);
    promise->rotation.insert(orders.begin(), orders.end());
    const uint32_t bound = PaidShowsBoundMs(static_cast<uint32_t>(promise->rotation.size()));
    if (now - promise->since > bound) {
      sim.Fail("paid-code-opens-its-order",
               promise->order_no + " was paid " + Ms(now - promise->paid_at) + " ago while its code was shown; its page" +
                   " has not opened within " + Ms(bound) + " (" + std::to_string(promise->rotation.size()) +
                   " orders in the rotation); the order on screen is '" + s.order_no + "'");
      promise = promises_.erase(promise);
      continue;
    }
    ++promise;
  }
}

void PurchaseInvariants::CheckAsking(Simulation& sim, SimProgram& program) {
  const Tick now = sim.now();
  const std::set<std::string> orders = Rotation(program, now);
  for (auto& [order_no, code] : codes_) {
    if (!Watched(program, code, now)) {
      code.owed_since = now;
      code.rotation = orders;
      continue;
    }
    code.rotation.insert(orders.begin(), orders.end());
    const uint32_t bound = AskBoundMs(static_cast<uint32_t>(code.rotation.size()));
    if (now - code.owed_since > bound) {
      sim.Fail("shown-code-asked", order_no + ", its code valid for " + Ms(code.shown_at + code.lifetime_ms - now) +
                                       " more, not asked about for " + Ms(now - code.owed_since) + " (bound " +
                                       Ms(bound) + " with " + std::to_string(code.rotation.size()) + " orders)");
      code.owed_since = now;
    }
  }
}

void PurchaseInvariants::CheckFlow(Simulation& sim, const SessionState& s) {
  std::string wrong;
  if (s.submit_state() != SubmitState::kIdle && s.page() != Page::kHome) wrong = "a submit under way";
  if (s.modal_visible() != (s.modal_phase() != ModalPhase::kHidden))
    wrong = "modal_visible and modal_phase disagree";
  if (s.modal_visible() && (s.page() != Page::kScan || s.paid())) wrong = "a discount modal";
  if (s.modal_visible() && !s.layout.scan.modals.count(s.active_modal_id))
    wrong = "a modal the page does not define";
  if (s.paid() && s.page() != Page::kOrder) wrong = "a paid order";
  if (s.page() == Page::kOrder && s.order_no.empty()) wrong = "no order";
  if (s.order_creating() && s.page() != Page::kScan) wrong = "an order being created";
  if (s.page() == Page::kScan && s.order_creating() && s.qr_matrix_size > 0)
    wrong = "a code while a new order is made";
  if (s.lookup_progress < 0 || s.lookup_progress > 100) wrong = "a progress out of 0..100";
  if (s.offered_level < 0 || s.offered_level > 2) wrong = "an offer level out of 0..2";
  if (s.refused_moves != 0) wrong = "a step that asked for a move the flow does not make";
  if (!wrong.empty()) {
    sim.Fail("flow-combination", wrong + " on the " + PageName(s.page()) + " page (submit state " +
                                     std::to_string(static_cast<int>(s.submit_state())) + ", modal phase " +
                                     std::to_string(static_cast<int>(s.modal_phase())) + ")");
  }
}

void PurchaseInvariants::CheckCopies(Simulation& sim, const SessionState& s) {
  const std::vector<std::string>& writes = sim.desktop().clipboard_writes;
  for (; clipboard_checked_ < writes.size(); ++clipboard_checked_) {
    const std::string& text = writes[clipboard_checked_];
    const std::string order_no = OrderNoIn(text);
    const bool foreign = (Contains(text, "SIMCARD-") && !Contains(text, SimShop::CardOf(s.order_no))) ||
                         (Contains(text, "dl.sim/") && !Contains(text, SimShop::LinkOf(s.order_no))) ||
                         (!order_no.empty() && order_no != s.order_no);
    if (foreign) sim.Fail("card-belongs-to-order", "copied '" + text + "' while the order shown is '" + s.order_no + "'");
  }
}

void PurchaseInvariants::AfterStep(Simulation& sim) {
  SimProgram* program = sim.program();
  if (!program) {
    // The window is gone: nothing is owed any more.
    *this = PurchaseInvariants();
    clipboard_checked_ = sim.desktop().clipboard_writes.size();
    return;
  }
  if (program->id() != program_) NewProgram(*program);
  const SessionState& s = program->session();
  const Tick now = sim.now();
  NoteTakeOver(*program);
  if (program->exchanges_by_user_interface() > 0) {
    sim.Fail("ui-never-waits", "the user interface thread asked the shop itself");
  }
  if (sim.sleeps_by_user_interface() > 0) sim.Fail("ui-never-waits", "the user interface thread slept");
  CheckFlow(sim, s);
  CheckCopies(sim, s);
  // What the program no longer waits for: the creations once the scan page is left (or paid),
  // the details once the buyer is back home.
  if (s.page() != Page::kScan || s.paid()) creations_left_upto_ = newest_create_;
  if (s.page() == Page::kHome) details_left_upto_ = newest_details_;
  // A number changed by a new submit ends the watch of the orders made for the old one.
  for (auto code = codes_.begin(); code != codes_.end();) {
    code = code->second.phone != s.phone ? codes_.erase(code) : std::next(code);
  }
  if (sim.resumed_this_step()) {
    // Nothing ran while the laptop slept: the bounds start again now.
    for (auto& [order_no, code] : codes_) code.owed_since = now;
    for (Promise& promise : promises_) promise.since = now;
  }
  CheckPromises(sim, *program);
  CheckAsking(sim, *program);
  if (s.page() == Page::kOrder) {
    const ShopOrder* order = sim.shop().Find(s.order_no);
    if (!order || !order->paid) sim.Fail("order-page-is-paid", "the order page shows '" + s.order_no + "', not paid");
    if (visit_order_ != s.order_no) {
      visit_order_ = s.order_no;
      visit_details_ended_ = false;
    }
    // An order page ends the watch of every other order.
    codes_.clear();
  } else {
    visit_order_.clear();
  }
}
