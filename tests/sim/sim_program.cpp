#include "sim_program.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "preview_command.h"
#include "preview_scenes.h"
#include "purchase/click_actions.h"
#include "purchase/keyboard.h"
#include "shop/product_config_reader.h"
#include "widgets/dropdown_list.h"
#include "widgets/widget_state.h"

namespace {

// The demo shop's product reply, read once.
const std::string& DemoProductReply() {
  static const std::string reply = [] {
    PreviewSample sample;
    std::string error;
    if (!ReadPreviewSample(DemoShopSample(), sample, error)) {
      std::fprintf(stderr, "simulation: the demo shop's sample cannot be read: %s\n", error.c_str());
      std::abort();
    }
    return sample.product_reply;
  }();
  return reply;
}

void ApplyProductSetup(const ProductSetup& product, SessionState& session) {
  ProductConfig& config = session.config;
  config.qr_expire_wechat_s = product.wechat_expire_s;
  config.qr_expire_alipay_s = product.alipay_expire_s;
  config.wechat_enabled = product.wechat;
  config.alipay_enabled = product.alipay;
  config.default_channel = product.default_channel;
  if (!product.first_discount) config.discount_amount_1 = 0;
  if (!product.second_discount) config.discount_amount_2 = 0;
  session.pay_channel = ChoosePayChannel(config);
}

}  // namespace

SimProgram::SimProgram(int32_t id, const ProductSetup& product, TaskThreads& tasks, FakeDesktop& desktop,
                       bool keep_paint_state)
    : id_(id), desktop_(desktop), transport_(tasks), windows_destroyed_before_(desktop.destroyed_windows.size()) {
  std::string error;
  if (!LoadPreviewProduct(DemoProductReply(), session_, error)) {
    std::fprintf(stderr, "simulation: the demo product does not load: %s\n", error.c_str());
    std::abort();
  }
  ApplyProductSetup(product, session_);
  session_.main_window = reinterpret_cast<void*>(static_cast<uintptr_t>(0x10000 + id));

  tasks.SetProgram(id);
  shop_.product = &session_;
  shop_.transport = &transport_;
  shop_.pictures = &pictures_;
  shop_.tick = &SimulatedTick;
  shop_.start_thread = [&tasks](std::function<void()> body) { tasks.Start(std::move(body)); };

  context_.surface = &surface_;
  context_.services.decoder = &decoder_;
  context_.services.runtime = &pictures_;
  context_.services.clock = &desktop_;
  context_.popups = &popups_;
  context_.order_info = &shop_.order_info;

  ui_.session = &session_;
  ui_.shop = &shop_;
  ui_.desktop = &desktop_;
  ui_.widgets = &context_.widgets;
  ui_.hits = &context_.hits;
  // The shop's requests for a frame (a task's, in its turn) go to the window.
  window_ = std::make_unique<FramedWindow>(ui_, context_, surface_);
  window_->KeepPaintState(keep_paint_state);
}

void SimProgram::DestroyWindow() {
  window_open_ = false;
  CloseOpenLists(context_.widgets, &popups_);
}

void SimProgram::MouseMove(PointF at) { window_->MovePointer(at); }

void SimProgram::Press(int32_t x, int32_t y) {
  MouseMove(PointF{static_cast<float>(x), static_cast<float>(y)});
  OnMouseDown(context_.widgets, x, y);
  Invalidate();
}

void SimProgram::Release(int32_t x, int32_t y, Tick now) {
  HandleClick(ui_, x, y, now);
  Invalidate();
  if (desktop_.destroyed_windows.size() > windows_destroyed_before_) DestroyWindow();
}

void SimProgram::DoubleClickPress() {
  HandleDoubleClick(ui_);
  Invalidate();
}

void SimProgram::Key(uint32_t key, bool ctrl, bool shift, Tick now) {
  HandleKey(ui_, key, ctrl, shift, now);
  Invalidate();
  if (desktop_.destroyed_windows.size() > windows_destroyed_before_) DestroyWindow();
}

void SimProgram::Char(uint32_t code) {
  HandleChar(ui_, code);
  Invalidate();
}

void SimProgram::Close(CloseRequestPath path, Tick now) {
  switch (RequestClose(session_, path, now)) {
    case CloseRequestDecision::kIgnore:
      return;
    case CloseRequestDecision::kOffer:
      Invalidate();
      return;
    case CloseRequestDecision::kProceed:
      DestroyWindow();
      return;
  }
}

void SimProgram::PopupRelease(const std::string& dropdown, int32_t x, int32_t y) {
  if (::PopupRelease(context_.widgets, dropdown, x, y)) popups_.HidePopup(dropdown);
  Invalidate();
}

void SimProgram::Timer(Tick now) { window_->Timer(now); }

bool SimProgram::QrBlock(BlockBox* box) const {
  for (const ResolvedBlock& resolved : context_.shown.page.blocks) {
    if (resolved.meaning.role != BlockRole::kQrCode || !resolved.block.visible) continue;
    *box = BoxOf(resolved.block);
    return true;
  }
  return false;
}
