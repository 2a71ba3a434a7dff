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

#include "images/runtime_pictures.h"
#include "net/exchange_deadline.h"
#include "net/http_transport.h"
#include "session/session_state.h"
#include "shop/background_task.h"

struct ShopContext {
  SessionState* session = nullptr;
  HttpTransport* transport = nullptr;
  RuntimePictures* pictures = nullptr;
  uint32_t (*tick)() = nullptr;           // thread-safe millisecond tick
  std::function<void()> request_repaint;  // used by the QR picture download only; may be empty

  // How task threads are started. Tests put an inline or a refusing start here.
  ThreadStart start_thread = StartDetachedThread;

  // The newest QR picture request, under session->qr_picture_lock. A download that ends
  // after a newer request was recorded fetches this one instead of showing its own picture.
  std::string qr_wanted_code_url = {};
  std::string qr_wanted_image_url = {};

  // Raised by every order lookup start, under session->lookup_lock: a lookup that answers
  // after a newer one was started must not publish its answer as the newer one's.
  uint64_t lookup_generation = 0;

  // Raised by every creation start and by DiscardOrderCreation, under session->order_lock: a
  // creation that ends after that publishes nothing, so an order the buyer no longer asked
  // for (other phone, version, channel, or a page left) never becomes the order on screen.
  uint64_t create_generation = 0;

  // Raised by DiscardOrderDetails, under session->details_lock: details or a refusal asked for
  // before it belong to an order the buyer has left, and are dropped.
  uint64_t details_generation = 0;
};

// StartTask through the context's thread start. False when the thread was refused; the task
// has then not run and never will.
template <typename Function, typename... Args>
bool StartShopTask(const ShopContext& ctx, Function&& function, Args&&... args) {
  const ThreadStart& start = ctx.start_thread;
  return StartTaskWith(
      [&start](auto&& entry) {
        // ThreadStart takes a copyable body; the task's entry owns its record and cannot be
        // copied, so it is shared instead.
        auto shared = std::make_shared<std::decay_t<decltype(entry)>>(std::move(entry));
        start([shared] { (*shared)(); });
      },
      std::forward<Function>(function), std::forward<Args>(args)...);
}
