#pragma once
// One run of the simulated program, from its window's creation to its destruction: the real
// session, shop context, task slots, render context and widgets of the program, the demo shop's
// product and layout loaded as start-up loads them, a recording surface for its frames, and the
// window procedure's part: each message becomes the same calls of the core the Win32 window
// makes, and a frame is drawn when the window was asked for one, planned and ended as the
// platform's frame bracket does (FramedWindow, which the frame differential's tests play too).

#include <cstdint>
#include <memory>
#include <string>

#include "fakes/fake_desktop.h"
#include "fakes/fake_popup_host.h"
#include "frame/compose_frame.h"
#include "frame/render_context.h"
#include "frame_view.h"
#include "gfx/recording_surface.h"
#include "images/runtime_pictures.h"
#include "purchase/tick.h"
#include "purchase/ui_context.h"
#include "session/session_state.h"
#include "shop/shop_context.h"
#include "sim/framed_window.h"
#include "task_threads.h"

// What a seed makes of the demo shop's product.
struct ProductSetup {
  int32_t wechat_expire_s = 0;  // 0 or less: the default lifetime
  int32_t alipay_expire_s = 0;
  bool wechat = true;
  bool alipay = true;
  std::string default_channel;
  bool first_discount = true;  // the demo's amounts, or none
  bool second_discount = true;
};

class SimProgram {
 public:
  // `keep_paint_state`: each frame's step keeps what its paint began with, for the frame
  // differential.
  SimProgram(int32_t id, const ProductSetup& product, TaskThreads& tasks, FakeDesktop& desktop,
             bool keep_paint_state);
  SimProgram(const SimProgram&) = delete;
  SimProgram& operator=(const SimProgram&) = delete;

  int32_t id() const { return id_; }
  SessionState& session() { return session_; }
  const SessionState& session() const { return session_; }
  ShopContext& shop() { return shop_; }
  const ShopContext& shop() const { return shop_; }
  RenderContext& context() { return context_; }
  const RenderContext& context() const { return context_; }
  const RecordingSurface& surface() const { return surface_; }
  FakePopupHost& popups() { return popups_; }
  UiContext& ui() { return ui_; }
  PointF cursor() const { return window_->cursor(); }
  bool window_open() const { return window_open_; }
  // Exchanges the user interface thread asked for itself (it must never wait on the network).
  int32_t exchanges_by_user_interface() const { return transport_.asked_by_user_interface; }

  // --- The window procedure ---
  void MouseMove(PointF at);
  void Press(int32_t x, int32_t y);                       // WM_LBUTTONDOWN
  void Release(int32_t x, int32_t y, Tick now);           // WM_LBUTTONUP
  void DoubleClickPress();                                // WM_LBUTTONDBLCLK
  void Key(uint32_t key, bool ctrl, bool shift, Tick now);  // WM_KEYDOWN
  void Char(uint32_t code);                               // WM_CHAR
  void Close(CloseRequestPath path, Tick now);            // WM_SYSCOMMAND SC_CLOSE or WM_CLOSE
  void PopupRelease(const std::string& dropdown, int32_t x, int32_t y);  // a release on a list
  void Timer(Tick now);                                   // WM_TIMER

  // Whether the window was asked for a frame that has not been drawn.
  bool FrameAsked() const { return window_->FrameAsked(); }
  // WM_PAINT: the frame the window was asked for, drawn into the recording surface (its
  // commands are the frame's alone): what it drew, what it was drawn from and what the reader
  // was told.
  FrameStep Paint(Tick now) { return window_->Paint(now); }
  // The QR block of the page on screen, when it has one.
  bool QrBlock(BlockBox* box) const;

 private:
  void Invalidate() { window_->Invalidate(); }
  void DestroyWindow();

  int32_t id_;
  FakeDesktop& desktop_;
  SessionState session_;
  SimTransport transport_;
  RuntimePictures pictures_;
  RecordingSurface surface_;
  QrPictures decoder_;
  FakePopupHost popups_;
  RenderContext context_;
  ShopContext shop_;
  UiContext ui_;
  std::unique_ptr<FramedWindow> window_;
  bool window_open_ = true;
  size_t windows_destroyed_before_;
};
