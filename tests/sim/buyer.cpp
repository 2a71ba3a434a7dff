#include "buyer.h"

#include "simulation.h"
#include "widgets/key_codes.h"

namespace {

// The phone numbers the buyer uses: a few, so that a later purchase finds an earlier payment.
constexpr const char* kPhones[] = {"13800138000", "15912345678", "18677778888"};

constexpr uint32_t kKeyDigit0 = 0x30;
constexpr uint32_t kKeyA = 0x41;
constexpr uint32_t kKeyV = 0x56;

constexpr int32_t kClientWidth = 884;
constexpr int32_t kClientHeight = 561;

}  // namespace

void Buyer::Step(Simulation& sim) {
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (moves_.empty()) {
    if (!paused_) {
      if (done()) return;
      paused_ = true;
      wait_ = Pause();
      if (wait_ > 0) {
        --wait_;
        return;
      }
    }
    paused_ = false;
    ++actions_done_;
    Plan(sim);
  }
  while (!moves_.empty()) {
    Move move = std::move(moves_.front());
    moves_.pop_front();
    move.act(sim);
    if (moves_.empty()) break;
    if (moves_.front().after_steps > 0) {
      wait_ = moves_.front().after_steps - 1;
      moves_.front().after_steps = 0;
      break;
    }
  }
}

uint32_t Buyer::Pause() {
  switch (schedule_.Weighted({60, 30, 10})) {
    case 1:
      return schedule_.Between(60, 1200);  // a few seconds to 20 s
    case 2:
      return schedule_.Between(1200, 12000);  // up to about three minutes
    default:
      return schedule_.Between(0, 60);  // a moment
  }
}

void Buyer::Plan(Simulation& sim) {
  SimProgram* program = sim.program();
  if (!program) {
    // The window is gone. The buyer starts the program again; the phone may still pay.
    if (schedule_.OneIn(4)) PayACode(sim);
    Then(0, [](Simulation& s) { s.Relaunch(); });
    return;
  }
  const SessionState& session = program->session();
  if (session.modal_visible()) {
    PlanModal(sim);
    return;
  }
  switch (session.page()) {
    case Page::kHome:
      PlanHome(sim);
      return;
    case Page::kScan:
      PlanScan(sim);
      return;
    case Page::kOrder:
      PlanOrder(sim);
      return;
  }
}

void Buyer::PlanHome(Simulation& sim) {
  switch (schedule_.Weighted({24, 20, 4, 4, 3, 7, 6, 5, 5, 5, 3, 2, 1, 1})) {
    case 0:
      TypePhone(ValidPhone());
      break;
    case 1:
      Click(ClickAction::kSubmit);
      break;
    case 2:
      TypePhone(InvalidPhone());
      break;
    case 3:
      EditPhone();
      break;
    case 4:
      PastePhone(schedule_.OneIn(4) ? InvalidPhone() : ValidPhone());
      break;
    case 5:
      ChooseVersion();
      break;
    case 6:
      Then(0, [](Simulation& s) { s.Key(kKeyReturn); });
      break;
    case 7:
      DoubleClick(ClickAction::kSubmit);
      break;
    case 8:
      PressKeys();
      break;
    case 9:
      ClickAnywhere();
      break;
    case 10:
      PayACode(sim);
      break;
    case 11:
      CloseWindow();
      break;
    case 12:
      Click(ClickAction::kOpenLink);
      break;
    default:
      Sleep();
      break;
  }
}

void Buyer::PlanScan(Simulation& sim) {
  const SessionState& session = sim.program()->session();
  const std::string other = session.pay_channel == "alipay" ? "wechat" : "alipay";
  switch (schedule_.Weighted({10, 25, 14, 3, 8, 6, 8, 6, 5, 2})) {
    case 1:
      PayACode(sim);
      break;
    case 2:
      Click(ClickAction::kPayChannel, schedule_.OneIn(5) ? session.pay_channel : other);
      break;
    case 3:
      DoubleClick(ClickAction::kPayChannel, other);
      break;
    case 4:
      Click(ClickAction::kRefreshQr);
      break;
    case 5:
      Click(ClickAction::kBackHome);
      break;
    case 6:
      CloseWindow();
      break;
    case 7:
      PressKeys();
      break;
    case 8:
      ClickAnywhere();
      break;
    case 9:
      Sleep();
      break;
    default:
      break;  // the buyer looks at the code
  }
}

void Buyer::PlanOrder(Simulation& sim) {
  static constexpr ClickAction kOrderActions[] = {ClickAction::kCopyCard, ClickAction::kCopyDownload,
                                                  ClickAction::kCopyService, ClickAction::kDownload,
                                                  ClickAction::kServiceOpen};
  switch (schedule_.Weighted({10, 15, 8, 14, 5, 5, 5, 3, 1})) {
    case 1:
      Click(kOrderActions[schedule_.Below(5)]);
      break;
    case 2:
      DoubleClick(schedule_.OneIn(2) ? ClickAction::kCopyPhone : ClickAction::kCopyOrderNo);
      break;
    case 3:
      CloseWindow();
      break;
    case 4:
      ClickAnywhere();
      break;
    case 5:
      PressKeys();
      break;
    case 6:
      PayACode(sim);
      break;
    case 7: {
      // The shop refunds the order (the program hears of it from a refused order_info).
      const std::string order_no = sim.program()->session().order_no;
      Then(0, [order_no](Simulation& s) { s.Refund(order_no); });
      break;
    }
    case 8:
      Sleep();
      break;
    default:
      break;
  }
}

void Buyer::PlanModal(Simulation& sim) {
  switch (schedule_.Weighted({10, 20, 15, 5, 5, 8, 5, 5, 10})) {
    case 1:
      Click(ClickAction::kModalAccept);
      break;
    case 2:
      Click(ClickAction::kModalReject);
      break;
    case 3:
      Click(ClickAction::kModalClose);
      break;
    case 4:
      Click(ClickAction::kModalOverlay);
      break;
    case 5:
      Then(0, [](Simulation& s) { s.Key(kKeyEscape); });
      break;
    case 6:
      Then(0, [this](Simulation& s) { s.Key(schedule_.OneIn(2) ? kKeyReturn : kKeySpace); });
      break;
    case 7:
      CloseWindow();
      break;
    case 8:
      PayACode(sim);
      break;
    default:
      break;
  }
}

void Buyer::Click(ClickAction action, const std::string& payload) {
  // The press and the release, a few steps apart or in one.
  auto point = std::make_shared<std::pair<int32_t, int32_t>>(-1, -1);
  Then(0, [action, payload, point](Simulation& s) {
    if (s.PointOn(action, payload, &point->first, &point->second)) s.PressAt(point->first, point->second);
  });
  Then(Gap(), [point](Simulation& s) {
    if (point->first >= 0) s.ReleaseAt(point->first, point->second);
  });
}

void Buyer::DoubleClick(ClickAction action, const std::string& payload) {
  auto point = std::make_shared<std::pair<int32_t, int32_t>>(-1, -1);
  Then(0, [action, payload, point](Simulation& s) {
    if (s.PointOn(action, payload, &point->first, &point->second)) s.PressAt(point->first, point->second);
  });
  Then(schedule_.Between(0, 2), [point](Simulation& s) {
    if (point->first >= 0) s.ReleaseAt(point->first, point->second);
  });
  Then(schedule_.Between(0, 12), [point](Simulation& s) {
    if (point->first >= 0) s.DoubleClickPressAt();
  });
  Then(schedule_.Between(0, 2), [point](Simulation& s) {
    if (point->first >= 0) s.ReleaseAt(point->first, point->second);
  });
}

void Buyer::ClickAnywhere() {
  const int32_t x = static_cast<int32_t>(schedule_.Below(kClientWidth));
  const int32_t y = static_cast<int32_t>(schedule_.Below(kClientHeight));
  Then(0, [x, y](Simulation& s) { s.PressAt(x, y); });
  Then(Gap(), [x, y](Simulation& s) { s.ReleaseAt(x, y); });
}

void Buyer::TypePhone(const std::string& phone) {
  Click(ClickAction::kFocusInput);
  // Whatever was typed before goes first: selected and replaced, or erased key by key.
  if (schedule_.OneIn(2)) {
    Then(Gap(), [](Simulation& s) { s.Key(kKeyA, true); });
  } else {
    const uint32_t erase = schedule_.Between(0, 12);
    for (uint32_t i = 0; i < erase; ++i) Then(schedule_.Between(0, 3), [](Simulation& s) { s.Key(kKeyBackspace); });
  }
  for (const char c : phone) {
    const uint32_t code = static_cast<unsigned char>(c);
    Then(schedule_.Between(1, 10), [code](Simulation& s) {
      if (code >= '0' && code <= '9') s.Key(kKeyDigit0 + (code - '0'));
      s.Char(code);
    });
  }
}

void Buyer::EditPhone() {
  static constexpr uint32_t kEditKeys[] = {kKeyBackspace, kKeyDelete, kKeyLeft, kKeyRight, kKeyHome, kKeyEnd};
  const uint32_t count = schedule_.Between(1, 5);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t key = kEditKeys[schedule_.Below(6)];
    const bool shift = schedule_.OneIn(4);
    Then(schedule_.Between(1, 8), [key, shift](Simulation& s) { s.Key(key, false, shift); });
  }
  if (schedule_.OneIn(2)) {
    const uint32_t digit = '0' + schedule_.Below(10);
    Then(schedule_.Between(1, 8), [digit](Simulation& s) {
      s.Key(kKeyDigit0 + (digit - '0'));
      s.Char(digit);
    });
  }
}

void Buyer::PastePhone(const std::string& phone) {
  Click(ClickAction::kFocusInput);
  Then(Gap(), [phone](Simulation& s) {
    // What the buyer copied elsewhere: the number, with or without spaces.
    s.desktop().clipboard = phone;
    s.Key(kKeyA, true);
    s.Key(kKeyV, true);
  });
}

void Buyer::ChooseVersion() {
  if (schedule_.OneIn(3)) {
    // By keyboard: to the list with Tab, open it, move, choose.
    const uint32_t tabs = schedule_.Between(1, 4);
    for (uint32_t i = 0; i < tabs; ++i) Then(schedule_.Between(1, 6), [](Simulation& s) { s.Key(kKeyTab); });
    Then(schedule_.Between(1, 6), [](Simulation& s) { s.Key(kKeyDown); });
    const uint32_t moves = schedule_.Between(0, 3);
    for (uint32_t i = 0; i < moves; ++i) {
      const uint32_t key = schedule_.OneIn(2) ? kKeyUp : kKeyDown;
      Then(schedule_.Between(1, 6), [key](Simulation& s) { s.Key(key); });
    }
    Then(schedule_.Between(1, 6), [](Simulation& s) { s.Key(kKeyReturn); });
    return;
  }
  Click(ClickAction::kToggleDropdown);
  const uint32_t row = schedule_.Below(10);
  Then(schedule_.Between(1, 30), [row](Simulation& s) { s.ChooseListRow(row); });
}

void Buyer::PressKeys() {
  static constexpr uint32_t kKeys[] = {kKeyTab, kKeyTab, kKeyReturn, kKeySpace, kKeyEscape, kKeyDown, kKeyUp};
  const uint32_t count = schedule_.Between(1, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t key = kKeys[schedule_.Below(7)];
    const bool shift = key == kKeyTab && schedule_.OneIn(3);
    Then(schedule_.Between(1, 10), [key, shift](Simulation& s) { s.Key(key, false, shift); });
  }
}

void Buyer::CloseWindow() {
  const CloseRequestPath path = schedule_.OneIn(2) ? CloseRequestPath::kCloseMessage : CloseRequestPath::kSysCommand;
  Then(0, [path](Simulation& s) { s.Close(path); });
}

void Buyer::PayACode(Simulation& sim) {
  // Mostly the code on screen; else any code the buyer has seen, even long ago.
  const ScreenCode& on_screen = sim.screen_code();
  std::string order_no;
  if (on_screen.drawn && !on_screen.veiled && !schedule_.OneIn(3)) {
    order_no = on_screen.order_no;
  } else if (!sim.shown_codes().empty()) {
    order_no = sim.shown_codes()[schedule_.Below(static_cast<uint32_t>(sim.shown_codes().size()))];
  }
  if (order_no.empty()) return;
  // The payment lands a moment after the scan.
  Then(schedule_.Between(0, 120), [order_no](Simulation& s) { s.Pay(order_no); });
}

void Buyer::Sleep() {
  const uint32_t ms = schedule_.Between(1000, 600000);
  Then(0, [ms](Simulation& s) { s.Suspend(ms); });
}

std::string Buyer::ValidPhone() { return kPhones[schedule_.Below(3)]; }

std::string Buyer::InvalidPhone() {
  switch (schedule_.Below(4)) {
    case 0:
      return "1380013800";  // ten digits
    case 1:
      return "12800138000";  // second digit 2
    case 2:
      return "23800138000";  // not a mobile number
    default: {
      std::string digits;
      const uint32_t length = schedule_.Between(1, 12);
      for (uint32_t i = 0; i < length; ++i) digits += static_cast<char>('0' + schedule_.Below(10));
      return digits;
    }
  }
}
