#include "sim/differential_run.h"

#include <cstdio>

#include "layout_tool/demo_sample.h"
#include "purchase/keyboard.h"
#include "widgets/widget_state.h"

namespace frame_differential_test {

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

std::string CreatedOrder(const std::string& serial) {
  std::string reply = DemoSample().created.at("wechat");
  const std::string number = "\"order_no\": \"";
  const size_t at = reply.find(number);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the demo's order has no number";
    return reply;
  }
  const size_t begins = at + number.size();
  const std::string old_no = reply.substr(begins, reply.find('"', begins) - begins);
  const std::string new_no = old_no.substr(0, old_no.size() - serial.size()) + serial;
  for (size_t found = reply.find(old_no); found != std::string::npos;
       found = reply.find(old_no, found + new_no.size())) {
    reply.replace(found, old_no.size(), new_no);
  }
  return reply;
}

void DifferentialRun::SetUp() {
  FlowTest::SetUp();
  context.popups = &popups;
  window = std::make_unique<FramedWindow>(ui, context, surface);
  start = clock_now;
}

void DifferentialRun::LoadProduct(const std::string& reply) {
  void* const main_window = session.main_window;
  std::string error;
  session = SessionState{};
  ASSERT_TRUE(LoadPreviewProduct(reply, session, error)) << error;
  session.main_window = main_window;
}

void DifferentialRun::ScriptUnpaidPurchase() {
  Reply("check_order", flow_test::LookupReply(false));
  Reply("create_order", CreatedOrder("0001"));
  Reply("check_pay", flow_test::PayReply(0));
  Reply("order_info", DemoSample().card_order);
}

void DifferentialRun::Message(const std::string& what, const std::function<void()>& changes) {
  changes();
  window->Invalidate();
  Step(what);
}

void DifferentialRun::Step(const std::string& what) {
  FrameStep step = window->Paint(clock_now);
  std::string drew = "no frame";
  if (step.drawn) {
    ++(step.region.whole ? whole_frames : partial_frames);
    char part[96];
    std::snprintf(part, sizeof(part), "part (%g,%g)-(%g,%g)", step.region.area.left, step.region.area.top,
                  step.region.area.right, step.region.area.bottom);
    drew = step.region.whole ? "whole frame" : part;
  } else {
    ++frames_not_drawn;
  }
  Log(what + ": " + drew);
  if (alter_step) alter_step(step);
  for (FrameFinding& finding : differential.Check(context, session, step)) {
    if (findings.empty()) {
      for (const std::string& line : last_steps_) steps_before_first_ += "  " + line + "\n";
    }
    found_at.push_back("at " + std::to_string(clock_now - start) + " ms");
    findings.push_back(std::move(finding));
  }
}

void DifferentialRun::Log(const std::string& line) {
  const std::string stamped = "+" + std::to_string(clock_now - start) + " ms " + line;
  // A run of ticks that draw nothing is one line.
  if (!last_steps_.empty() && line == "tick: no frame" &&
      last_steps_.back().find("tick: no frame") != std::string::npos) {
    last_steps_.back() = last_steps_.back().substr(0, last_steps_.back().find(" ms ") + 4) + "... " + stamped;
    return;
  }
  last_steps_.push_back(stamped);
  if (last_steps_.size() > 16) last_steps_.pop_front();
}

void DifferentialRun::Run(uint32_t span) {
  const Tick until = clock_now + span;
  while (static_cast<int32_t>(until - clock_now) > 0) {
    clock_now += 16;
    window->Timer(clock_now);
    Step("tick");
  }
}

void DifferentialRun::Click(PointF at) {
  const int32_t x = static_cast<int32_t>(at.x);
  const int32_t y = static_cast<int32_t>(at.y);
  const std::string where = std::to_string(x) + "," + std::to_string(y);
  window->MovePointer(at);
  Step("pointer to " + where);
  Message("press at " + where, [&] { OnMouseDown(widgets, x, y); });
  Message("release at " + where, [&] { HandleClick(ui, x, y, clock_now); });
}

void DifferentialRun::Type(const std::string& digits) {
  for (char digit : digits) {
    Message(std::string("character ") + digit, [&] { HandleChar(ui, static_cast<uint32_t>(digit)); });
    Run(48);
  }
}

void DifferentialRun::Key(uint32_t key) {
  Message("key " + std::to_string(key), [&] { HandleKey(ui, key, false, false, clock_now); });
}

PointF DifferentialRun::TargetCentre(ClickAction action, const std::string& payload) {
  for (auto it = context.hits.targets.rbegin(); it != context.hits.targets.rend(); ++it) {
    if (it->action != action || (!payload.empty() && it->payload != payload)) continue;
    return PointF{(it->rect.left + it->rect.right) / 2, (it->rect.top + it->rect.bottom) / 2};
  }
  ADD_FAILURE() << "no target of action " << static_cast<int>(action) << " '" << payload << "'";
  return PointF{-1000, -1000};
}

std::string DifferentialRun::Report() const {
  std::string text = std::to_string(findings.size()) + " findings, the first:\n";
  for (size_t i = 0; i < findings.size() && i < 6; ++i) {
    text += found_at[i] + ": " + findings[i].rule + ": " + findings[i].detail + "\n";
  }
  return text + "the steps before the first:\n" + steps_before_first_;
}

bool DifferentialRun::Broke(const char* rule) const {
  for (const FrameFinding& finding : findings) {
    if (finding.rule == rule) return true;
  }
  return false;
}

}  // namespace frame_differential_test
