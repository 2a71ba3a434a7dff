#include "platform/win32/process_objects.h"

#include <windows.h>

#include "images/runtime_pictures.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/winhttp_transport.h"
#include "session/session_state.h"
#include "shop/shop_context.h"

namespace {

// Constructs its value in place and never runs its destructor.
template <typename T>
union NeverDestroyed {
  NeverDestroyed() : value() {}
  ~NeverDestroyed() {}
  T value;
};

NeverDestroyed<SessionState> session;
NeverDestroyed<WinhttpTransport> transport;
NeverDestroyed<Win32Desktop> desktop;
NeverDestroyed<ShopContext> shop;

uint32_t SystemTick() { return GetTickCount(); }

// InvalidateRect may be called from any thread; the paint itself happens on the window's.
void RepaintMainWindow() {
  if (HWND window = static_cast<HWND>(session.value.main_window)) InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

SessionState& AppSession() { return session.value; }
HttpTransport& AppTransport() { return transport.value; }
Desktop& AppDesktop() { return desktop.value; }

ShopContext& AppShop() {
  ShopContext& context = shop.value;
  if (!context.product) {
    context.product = &session.value;
    context.transport = &transport.value;
    context.pictures = &ProcessRuntimePictures();
    context.tick = SystemTick;
    context.request_repaint = RepaintMainWindow;
  }
  return context;
}
