#pragma once
// What every order action needs: the session it reports into, the transport it talks
// through, the picture store for the QR picture, a clock that task threads may read, and the
// way to ask the window for a repaint. One record lives for the whole process; tasks keep
// its address.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "base/thread_start.h"
#include "images/runtime_pictures.h"
#include "net/http_transport.h"
#include "session/session_state.h"
#include "shop/background_task.h"

struct ShopContext {
  SessionState* session = nullptr;
  HttpTransport* transport = nullptr;
  RuntimePictures* pictures = nullptr;
  uint32_t (*tick)() = nullptr;           // thread-safe millisecond tick
  // Asks the window for a frame when a task hands over what the frame reads directly (the QR
  // picture, the order details); may be empty.
  std::function<void()> request_repaint;

  // How task threads are started. Tests put an inline or a refusing start here.
  ThreadStart start_thread = StartDetachedThread;
};

// StartTask through the context's thread start.
template <typename Function, typename... Args>
bool StartShopTask(const ShopContext& ctx, Function&& function, Args&&... args) {
  return StartTask(ctx.start_thread, std::forward<Function>(function), std::forward<Args>(args)...);
}
