#pragma once
// The shop's side of the program: the services its tasks use, the slot through which each
// kind of task hands its result over, and the task system's own counters. One record lives
// for the whole process. A task thread never gets this record: it gets its own slot, the
// product code and the tools below.

#include <cstdint>
#include <functional>
#include <utility>

#include "base/thread_start.h"
#include "images/runtime_pictures.h"
#include "net/http_transport.h"
#include "session/session_state.h"
#include "shop/background_task.h"
#include "shop/create_order.h"
#include "shop/order_info.h"
#include "shop/order_lookup.h"
#include "shop/phone_cooldown.h"
#include "shop/qr_picture_download.h"
#include "shop/task_lifecycle.h"
#include "shop/task_slot.h"

struct ShopContext {
  const StartupState* product = nullptr;  // the product the requests name; read-only
  HttpTransport* transport = nullptr;
  RuntimePictures* pictures = nullptr;
  uint32_t (*tick)() = nullptr;  // thread-safe millisecond tick
  // Asks the window for a frame when a task hands over what the frame reads directly (the QR
  // picture, the order details); may be empty.
  std::function<void()> request_repaint;
  // How task threads are started. Tests put an inline or a refusing start here.
  ThreadStart start_thread = StartDetachedThread;

  TaskLifecycle lifecycle;
  PhoneCooldowns cooldowns;
  TaskSlot<OrderLookup> lookup;
  TaskSlot<CreatedOrder> create;
  TaskSlot<QrPictureWish> qr_picture;
  TaskSlot<int32_t> pay_check;  // the pay_status the check read
  OrderInfoSlot order_info;
};

// What a task thread may use beside its slot, copied into the task when it starts.
struct TaskTools {
  HttpTransport* transport = nullptr;
  RuntimePictures* pictures = nullptr;
  uint32_t (*tick)() = nullptr;
  std::function<void()> request_repaint;
  TaskLifecycle* lifecycle = nullptr;
};

inline TaskTools ToolsOf(ShopContext& ctx) {
  return TaskTools{ctx.transport, ctx.pictures, ctx.tick, ctx.request_repaint, &ctx.lifecycle};
}
