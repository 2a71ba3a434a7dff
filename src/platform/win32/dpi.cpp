/*
 * Raises the process's DPI awareness and answers DPI queries, stepping down to an older source
 * whenever a newer function is absent or fails. LookUp fetches the newer functions as pointers
 * that may be null, so each caller tests its pointer before the call. The monitor and window
 * queries both end at ScreenDpi, which gives 96 when the system reports nothing usable.
 * MakeProcessDpiAware has to run before the process makes its first window.
 */
#include "platform/win32/dpi.h"

#include <cstring>

namespace {

// Function pointers from GetProcAddress, converted without a function-type cast warning.
template <typename Fn>
Fn LookUp(HMODULE module, const char* name) {
  // A missing module and a missing export both come back as null.
  Fn fn = nullptr;
  if (!module) return fn;
  FARPROC found = GetProcAddress(module, name);
  static_assert(sizeof(fn) == sizeof(found), "function pointer sizes differ");
  std::memcpy(&fn, &found, sizeof(fn));
  return fn;
}

using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

constexpr int kProcessPerMonitorDpiAware = 2;
constexpr int kMdtEffectiveDpi = 0;

HANDLE AwarenessContext(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

HMODULE Shcore() {
  // Loaded once and kept: GetDpiForMonitor stays in use for the life of the process.
  static const HMODULE module = LoadLibraryW(L"shcore.dll");
  return module;
}

GetDpiForMonitorFn GetDpiForMonitorFunction() {
  // Looked up on the first call; a null result is kept too, so a system without the function is
  // not asked again.
  static const GetDpiForMonitorFn fn = LookUp<GetDpiForMonitorFn>(Shcore(), "GetDpiForMonitor");
  return fn;
}

UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (!screen) return 96;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

void MakeProcessDpiAware() {
  const auto set_context = LookUp<SetProcessDpiAwarenessContextFn>(GetModuleHandleW(L"user32.dll"),
                                                                   "SetProcessDpiAwarenessContext");
  if (set_context) {
    // Per-monitor v2 (-4) first, then per-monitor (-3) on systems that know only that one.
    if (set_context(AwarenessContext(-4)) || set_context(AwarenessContext(-3))) return;
  }
  const auto set_awareness = LookUp<SetProcessDpiAwarenessFn>(Shcore(), "SetProcessDpiAwareness");
  // A negative HRESULT is a refusal and falls through to system-wide awareness.
  if (set_awareness && set_awareness(kProcessPerMonitorDpiAware) >= 0) return;
  SetProcessDPIAware();
}

int32_t DpiOfMonitorAtCursor() {
  // Should GetCursorPos fail, the point stays at the origin and the lookup still yields a monitor.
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
  const GetDpiForMonitorFn get_dpi = GetDpiForMonitorFunction();
  if (monitor && get_dpi) {
    UINT dpi_x = 0;
    UINT dpi_y = 0;
    if (SUCCEEDED(get_dpi(monitor, kMdtEffectiveDpi, &dpi_x, &dpi_y)) && dpi_y != 0) {
      return static_cast<int32_t>(dpi_y);
    }
  }
  return static_cast<int32_t>(ScreenDpi());
}

UINT QueryWindowDpi(HWND window) {
  static const GetDpiForWindowFn get_dpi =
      LookUp<GetDpiForWindowFn>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
  if (get_dpi && window) {
    const UINT dpi = get_dpi(window);
    if (dpi != 0) return dpi;
  }
  return ScreenDpi();
}

SIZE ScaledWindowSize(int32_t dpi) {
  const int scale = dpi > 0 ? dpi : 96;
  // At 144 DPI the size is 1350 by 900 pixels.
  return SIZE{MulDiv(900, scale, 96), MulDiv(600, scale, 96)};
}
