#include "simulation.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <utility>

#include "buyer.h"
#include "fakes/form_body.h"
#include "widgets/dropdown_list.h"

namespace {

constexpr uint32_t kTickMs = 16;

ShopProfile DrawShopProfile(Schedule& schedule) {
  switch (schedule.Weighted({25, 25, 25, 25})) {
    case 0:
      return ShopProfile{"quick", 0, 300, 2, 0};
    case 1:
      return ShopProfile{"steady", 0, 1500, 10, 2};
    case 2:
      // Slower than the payment poll's period, within every deadline.
      return ShopProfile{"slow", 2100, 7900, 5, 2};
    default:
      // Anything up to 12 s: past the deadlines too.
      return ShopProfile{"erratic", 0, 12000, 20, 5};
  }
}

int32_t DrawLifetime(Schedule& schedule) {
  static constexpr int32_t kSeconds[] = {0, 15, 30, 60, 120, 600};
  return kSeconds[schedule.Below(6)];
}

ProductSetup DrawProduct(Schedule& schedule) {
  ProductSetup product;
  product.wechat_expire_s = DrawLifetime(schedule);
  product.alipay_expire_s = DrawLifetime(schedule);
  switch (schedule.Weighted({80, 10, 10})) {
    case 1:
      product.alipay = false;
      break;
    case 2:
      product.wechat = false;
      break;
    default:
      break;
  }
  static const char* const kDefaults[] = {"wechat", "alipay", ""};
  product.default_channel = kDefaults[schedule.Below(3)];
  product.first_discount = !schedule.OneIn(4);
  product.second_discount = !schedule.OneIn(4);
  return product;
}

// Where the clock starts: an ordinary uptime, just before the 32-bit tick wraps (49.7 days),
// or anywhere.
Tick DrawStart(Schedule& schedule) {
  switch (schedule.Weighted({50, 30, 20})) {
    case 1:
      return 0xFFFFFFFFu - schedule.Below(600000);
    case 2:
      return schedule.Below(0xFFFFFFFFu) + 1;
    default:
      return 100000;
  }
}

std::string Seconds(uint32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%03u s", ms / 1000, ms % 1000);
  return text;
}

}  // namespace

Simulation::Simulation(Schedule& schedule, SimOptions options)
    : schedule_(schedule), options_(options), tasks_(clock_) {
  profile_ = DrawShopProfile(schedule_);
  product_ = DrawProduct(schedule_);
  start_ = DrawStart(schedule_);
  clock_.now = start_;
  desktop_.now = start_;
  buyer_ = std::make_unique<Buyer>(schedule_, options_.actions);
}

Simulation::~Simulation() {
  if (program_) EndProgram();
}

std::optional<SimFailure> Simulation::Run() {
  BindClock(&clock_);
  char setup[200];
  std::snprintf(setup, sizeof setup, "shop %s; codes live %d s (wechat), %d s (alipay); channels %s%s; clock from %u",
                profile_.name, product_.wechat_expire_s, product_.alipay_expire_s, product_.wechat ? "wechat " : "",
                product_.alipay ? "alipay" : "", start_);
  Log(setup);
  Relaunch();
  std::optional<Tick> settling_since;
  while (!failure_) {
    if (!settling_since && buyer_->done()) settling_since = clock_.now;
    if (settling_since && clock_.now - *settling_since >= options_.settle_ms) break;
    Step();
  }
  if (program_) EndProgram();
  if (failure_) {
    for (const std::string& line : events_) failure_->events += line + "\n";
  }
  return failure_;
}

void Simulation::Fail(const std::string& invariant, const std::string& detail) {
  if (failure_) return;
  failure_ = SimFailure{invariant, detail, clock_.now, steps_, std::string()};
  Log("BROKEN " + invariant + ": " + detail);
}

void Simulation::Log(const std::string& event) {
  std::string line = "t+" + Seconds(clock_.now - start_) + "  " + event;
  if (options_.trace) std::printf("%s\n", line.c_str());
  events_.push_back(std::move(line));
  while (events_.size() > options_.event_lines) events_.pop_front();
}

void Simulation::Step() {
  ++steps_;
  if (options_.heartbeat) options_.heartbeat->fetch_add(1, std::memory_order_relaxed);
  resumed_ = false;
  program_ended_ = false;
  uint32_t advance = kTickMs;
  if (suspend_ms_ != 0) {
    advance = suspend_ms_;
    suspend_ms_ = 0;
    resumed_ = true;
  }
  clock_.now += advance;
  desktop_.now = clock_.now;
  if (resumed_) Log("the laptop wakes up " + Seconds(advance) + " later");
  DeliverDueAnswers();

  const size_t sleeps = desktop_.sleeps.size();
  buyer_->Step(*this);
  // A frame the messages asked for comes before the timer's turn, as WM_PAINT does.
  PaintIfAsked();
  if (program_) {
    program_->Timer(clock_.now);
    AfterMessage();
  }
  PaintIfAsked();
  LogFlowChanges();
  ui_sleeps_ += static_cast<int32_t>(desktop_.sleeps.size() - sleeps);
  desktop_.now = clock_.now;
  for (SimObserver* observer : observers_) observer->AfterStep(*this);
}

void Simulation::LogFlowChanges() {
  static constexpr const char* kPages[] = {"home", "scan", "order"};
  static constexpr const char* kSubmit[] = {"idle", "looking up", "showing an error", "opening the scan page"};
  if (!program_) return;
  const SessionState& s = program_->session();
  std::string flow = std::string("page ") + kPages[static_cast<int>(s.page())];
  if (s.submit_state() != SubmitState::kIdle)
    flow += std::string(", ") + kSubmit[static_cast<int>(s.submit_state())];
  if (!s.order_no.empty()) flow += ", order " + s.order_no + (s.qr_expired() ? " (expired)" : "");
  if (s.order_creating()) flow += ", creating";
  if (s.modal_visible()) flow += ", offer " + s.active_modal_id;
  if (!s.watched_orders.empty()) flow += ", " + std::to_string(s.watched_orders.size()) + " watched";
  if (flow != logged_flow_) Log(flow);
  logged_flow_ = std::move(flow);
}

void Simulation::DeliverDueAnswers() {
  const Tick now = clock_.now;
  for (;;) {
    SimExchange* next = nullptr;
    for (const uint64_t serial : waiting_) {
      SimExchange& exchange = exchanges_[serial - 1];
      if (static_cast<int32_t>(now - exchange.answer_at) < 0) continue;
      if (!next || static_cast<int32_t>(exchange.answer_at - next->answer_at) < 0) next = &exchange;
    }
    if (!next) break;
    clock_.now = next->answer_at;
    desktop_.now = clock_.now;
    Deliver(*next, false);
  }
  clock_.now = now;
  desktop_.now = now;
}

void Simulation::Deliver(SimExchange& exchange, bool cut_by_exit) {
  waiting_.erase(std::find(waiting_.begin(), waiting_.end(), exchange.serial));
  if (cut_by_exit || exchange.hangs || exchange.late) {
    // The deadline's failure (or the closing program's): whatever the shop did, nothing came.
    exchange.answer = ShopAnswer{};
    exchange.answer.truthful = !(exchange.action == "check_pay" && shop_.PaidNow(exchange.order_no));
  } else {
    exchange.answer = shop_.Handle(exchange.request, exchange.fault, schedule_);
  }
  exchange.answered = true;
  exchange.answered_at = clock_.now;
  exchange.cut_by_exit = cut_by_exit;
  Log("answer " + Describe(exchange));
  for (SimObserver* observer : observers_) observer->BeforeAnswer(*this, exchange);
  tasks_.Answer(exchange.task, exchange.answer.reply);
  CollectQuestions();
  for (SimObserver* observer : observers_) observer->AfterAnswer(*this, exchange);
}

void Simulation::CollectQuestions() {
  tasks_.RunStarted();
  for (TaskThreads::Question& question : tasks_.TakeQuestions()) {
    SimExchange exchange;
    exchange.serial = exchanges_.size() + 1;
    exchange.task = question.task;
    exchange.program = question.program;
    exchange.request = std::move(question.exchange);
    const HttpExchange& request = exchange.request;
    if (request.post) {
      exchange.action = FormAction(request.body);
      exchange.order_no = FormField(request.body, "order_no");
      exchange.phone = FormField(request.body, "phone");
    } else {
      exchange.action = "qr_picture";
      const size_t name = request.url.rfind('/');
      exchange.order_no = request.url.substr(name + 1, 9);
    }
    exchange.sent_at = clock_.now;
    exchange.timeout_ms = static_cast<uint32_t>(request.timeout_s) * 1000;
    ScheduleAnswer(exchange);
    exchanges_.push_back(std::move(exchange));
    waiting_.push_back(exchanges_.back().serial);
    Log("ask " + Describe(exchanges_.back()));
    for (SimObserver* observer : observers_) observer->AfterAsk(*this, exchanges_.back());
  }
}

void Simulation::ScheduleAnswer(SimExchange& exchange) {
  const uint32_t latency = schedule_.Between(profile_.latency_low_ms, profile_.latency_high_ms);
  exchange.hangs = schedule_.Chance(profile_.hang_percent);
  if (schedule_.Chance(profile_.fault_percent)) {
    exchange.fault = static_cast<ShopFault>(1 + schedule_.Below(6));
  }
  exchange.late = !exchange.hangs && latency > exchange.timeout_ms;
  exchange.answer_at = exchange.sent_at + (exchange.hangs || exchange.late ? exchange.timeout_ms : latency);
}

std::string Simulation::Describe(const SimExchange& exchange) const {
  std::string text = "#" + std::to_string(exchange.serial) + " " + exchange.action;
  if (!exchange.order_no.empty()) text += " " + exchange.order_no;
  if (exchange.action == "check_order" || exchange.action == "create_order") text += " phone " + exchange.phone;
  text += " (program " + std::to_string(exchange.program) + ")";
  if (!exchange.answered) {
    text += exchange.hangs  ? ": hangs, fails at the deadline in " + Seconds(exchange.timeout_ms)
            : exchange.late ? ": too late, fails at the deadline in " + Seconds(exchange.timeout_ms)
                            : ": answer in " + Seconds(exchange.answer_at - exchange.sent_at) + ", " +
                                  FaultName(exchange.fault);
    return text;
  }
  if (exchange.cut_by_exit) return text + ": cut, the program closes";
  if (exchange.hangs || exchange.late) return text + ": the deadline fails it";
  text += std::string(": ") + FaultName(exchange.fault);
  if (!exchange.answer.created_order.empty()) text += ", made " + exchange.answer.created_order;
  if (exchange.answer.paid_told) text += ", paid";
  return text;
}

void Simulation::AfterMessage() {
  CollectQuestions();
  for (SimObserver* observer : observers_) observer->AfterCall(*this);
  if (program_ && !program_->window_open()) EndProgram();
}

void Simulation::EndProgram() {
  CollectQuestions();
  SimProgram& program = *program_;
  program.shop().lifecycle.closing.store(true);
  Log("the window is gone: program " + std::to_string(program.id()) + " ends");
  // The exit stops waiting for every exchange still out.
  for (;;) {
    auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                                [&](uint64_t serial) { return exchanges_[serial - 1].program == program.id(); });
    if (waiting == waiting_.end()) break;
    Deliver(exchanges_[*waiting - 1], true);
  }
  program_ended_ = true;
  screen_code_ = ScreenCode{};
  logged_flow_.clear();
  program_.reset();
  buyer_->Forget();
}

void Simulation::Relaunch() {
  if (program_) return;
  program_ = std::make_unique<SimProgram>(next_program_++, product_, tasks_, desktop_, options_.frame_differential);
  Log("program " + std::to_string(program_->id()) + " starts");
}

void Simulation::PaintIfAsked() {
  if (!program_ || !program_->FrameAsked()) return;
  DrawnFrame frame;
  frame.program = program_->id();
  frame.at = clock_.now;
  const FrameStep step = program_->Paint(clock_.now);
  frame.region = step.region;
  frame.step = &step;
  ++frames_;
  whole_frames_ += frame.region.whole;
  frame.page = program_->context().hits.page;
  if (frame.region.whole) {
    const std::vector<DrawCommand>& commands = program_->surface().commands();
    frame.texts = DrawnTexts(commands);
    BlockBox box;
    if (frame.page == Page::kScan && program_->QrBlock(&box)) {
      frame.code = ReadScreenCode(commands, box, program_->surface(), program_->context().pictures.placeholder);
    }
    if (frame.code.drawn != screen_code_.drawn || frame.code.order_no != screen_code_.order_no ||
        frame.code.veiled != screen_code_.veiled) {
      Log(frame.code.drawn ? "the frame shows the code of " + frame.code.order_no + (frame.code.veiled ? " under a veil" : "")
                           : "the frame shows no code");
    }
    screen_code_ = frame.code;
    if (frame.code.drawn && !frame.code.veiled &&
        std::find(shown_codes_.begin(), shown_codes_.end(), frame.code.order_no) == shown_codes_.end()) {
      shown_codes_.push_back(frame.code.order_no);
    }
  }
  for (SimObserver* observer : observers_) observer->AfterFrame(*this, frame);
}

bool Simulation::PointOn(ClickAction action, const std::string& payload, int32_t* x, int32_t* y) {
  if (!program_) return false;
  const std::vector<ClickTarget>& targets = program_->context().hits.targets;
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (it->action != action || (!payload.empty() && it->payload != payload)) continue;
    const int32_t left = static_cast<int32_t>(std::ceil(it->rect.left));
    const int32_t top = static_cast<int32_t>(std::ceil(it->rect.top));
    const int32_t right = static_cast<int32_t>(std::floor(it->rect.right));
    const int32_t bottom = static_cast<int32_t>(std::floor(it->rect.bottom));
    if (right < left || bottom < top) continue;
    *x = left + static_cast<int32_t>(schedule_.Below(static_cast<uint32_t>(right - left) + 1));
    *y = top + static_cast<int32_t>(schedule_.Below(static_cast<uint32_t>(bottom - top) + 1));
    return true;
  }
  return false;
}

bool Simulation::ClickOn(ClickAction action, const std::string& payload) {
  int32_t x = 0;
  int32_t y = 0;
  if (!PointOn(action, payload, &x, &y)) return false;
  ClickAt(x, y);
  return true;
}

void Simulation::ClickAt(int32_t x, int32_t y) {
  PressAt(x, y);
  PaintIfAsked();
  ReleaseAt(x, y);
}

void Simulation::PressAt(int32_t x, int32_t y) {
  if (!program_) return;
  ++messages_;
  Log("press at " + std::to_string(x) + "," + std::to_string(y));
  program_->Press(x, y);
  AfterMessage();
}

void Simulation::ReleaseAt(int32_t x, int32_t y) {
  if (!program_) return;
  ++messages_;
  Log("release at " + std::to_string(x) + "," + std::to_string(y));
  program_->Release(x, y, clock_.now);
  AfterMessage();
}

void Simulation::DoubleClickPressAt() {
  if (!program_) return;
  ++messages_;
  Log("double-click press");
  program_->DoubleClickPress();
  AfterMessage();
}

void Simulation::Key(uint32_t key, bool ctrl, bool shift) {
  if (!program_) return;
  char text[48];
  std::snprintf(text, sizeof text, "key 0x%02X%s%s", key, ctrl ? " +ctrl" : "", shift ? " +shift" : "");
  ++messages_;
  Log(text);
  program_->Key(key, ctrl, shift, clock_.now);
  AfterMessage();
}

void Simulation::Char(uint32_t code) {
  if (!program_) return;
  ++messages_;
  program_->Char(code);
  AfterMessage();
}

void Simulation::Close(CloseRequestPath path) {
  if (!program_) return;
  ++messages_;
  Log(path == CloseRequestPath::kSysCommand ? "close box (SC_CLOSE)" : "WM_CLOSE");
  program_->Close(path, clock_.now);
  AfterMessage();
}

bool Simulation::ChooseListRow(uint32_t row) {
  if (!program_) return false;
  for (const auto& [id, popup] : program_->popups().popups) {
    if (!popup.visible) continue;
    const auto list = program_->context().widgets.dropdown_popups.find(id);
    if (list == program_->context().widgets.dropdown_popups.end() || list->second.visible_rows <= 0) continue;
    const DropdownPopup& shown = list->second;
    const int32_t at = static_cast<int32_t>(row % static_cast<uint32_t>(shown.visible_rows));
    const int32_t y = shown.pad_top + at * shown.row_height + shown.row_height / 2;
    ++messages_;
    Log("choose row " + std::to_string(at) + " of list " + id);
    program_->PopupRelease(id, shown.target_width / 2, y);
    AfterMessage();
    return true;
  }
  return false;
}

void Simulation::Pay(const std::string& order_no) {
  if (!shop_.Pay(order_no, clock_.now)) return;
  Log("the buyer's phone pays " + order_no);
  for (SimObserver* observer : observers_) observer->AfterPayment(*this, order_no);
}

void Simulation::Refund(const std::string& order_no) {
  shop_.Refund(order_no);
  Log("the shop refunds " + order_no);
}

void Simulation::Suspend(uint32_t ms) { suspend_ms_ = ms; }
