#include "platform/win32/main_window.h"

#include "platform/win32/dpi.h"
#include "platform/win32/graphics_device.h"
#include "platform/win32/process_objects.h"
#include "platform/win32/text_conversion.h"
#include "session/session_state.h"

const wchar_t kMainWindowClass[] = L"Direct2DAppWindow";

namespace {

constexpr DWORD kMainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // 0x00CA0000: fixed size

std::wstring WindowTitle(const SessionState& session) {
  std::wstring name;
  if (Utf8ToWideStrict(session.config.product_name, &name) && !name.empty()) return name;
  return L"产品展示";
}

POINT CentredPosition(SIZE size) {
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  POINT at;
  HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
  if (monitor && GetMonitorInfoW(monitor, &info)) {
    const RECT& work = info.rcWork;
    at.x = work.left + (work.right - work.left - size.cx) / 2;
    at.y = work.top + (work.bottom - work.top - size.cy) / 2;
  } else {
    at.x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    at.y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
  }
  // A work area smaller than the window would push the caption off screen.
  if (at.x < 0) at.x = 0;
  if (at.y < 0) at.y = 0;
  return at;
}

// Only translates messages; what the program does lives in the core.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      if (!CreateGraphicsDevice(window, AppSession())) {
        MessageBoxW(window, L"初始化 Direct2D 失败", L"错误", MB_ICONERROR);
        return -1;
      }
      AdoptWindowDpi(window, AppSession());
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      DrawFrame(window, AppSession());
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SIZE:
      ResizeGraphicsDevice(window);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ReleaseGraphicsDevice();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kMainWindowClass;
  return RegisterClassExW(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance, SessionState& session) {
  const std::wstring title = WindowTitle(session);
  session.dpi = DpiOfMonitorAtCursor();
  const SIZE size = ScaledWindowSize(session.dpi);
  const POINT at = CentredPosition(size);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, kMainWindowClass, title.c_str(), kMainWindowStyle, at.x, at.y,
                                size.cx, size.cy, nullptr, nullptr, instance, nullptr);
  session.main_window = window;
  return window;
}

void SetMainWindowIcons(HINSTANCE instance, HWND window) {
  HANDLE big_icon = LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_SHARED);
  if (big_icon) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon));
  HANDLE small_icon = LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, LR_SHARED);
  if (small_icon) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
}
