#include "platform/win32/main_window.h"

#include <imm.h>

#include "frame/frame_due.h"
#include "frame/render_context.h"
#include "platform/win32/accessible_window.h"
#include "platform/win32/dpi.h"
#include "platform/win32/graphics_device.h"
#include "platform/win32/process_objects.h"
#include "platform/win32/reader_notifications.h"
#include "platform/win32/system_caret.h"
#include "platform/win32/text_conversion.h"
#include "purchase/click_actions.h"
#include "purchase/keyboard.h"
#include "purchase/tick.h"
#include "purchase/ui_context.h"
#include "session/session_state.h"
#include "shop/shop_context.h"
#include "widgets/dropdown_list.h"
#include "widgets/widget_state.h"

const wchar_t kMainWindowClass[] = L"Direct2DAppWindow";

UiContext CurrentUi(SessionState& session) {
  UiContext ui;
  ui.session = &session;
  ui.shop = &AppShop();
  ui.desktop = &AppDesktop();
  RenderContext* context = CurrentRenderContext();
  ui.widgets = context ? &context->widgets : nullptr;
  ui.hits = context ? &context->hits : nullptr;
  return ui;
}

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

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickPeriodMs = 16;

void Invalidate(HWND window) { InvalidateRect(window, nullptr, FALSE); }

// A mouse message's position in DIPs: x from the signed low word, y from the signed high word.
int32_t DipX(LPARAM lparam) { return PixelToDip(static_cast<int16_t>(LOWORD(lparam)), WindowDpi()); }
int32_t DipY(LPARAM lparam) { return PixelToDip(static_cast<int16_t>(HIWORD(lparam)), WindowDpi()); }

// The cursor in the main window's client DIPs, for the hover of the widgets being drawn.
PointF CursorDip(const SessionState& session) {
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  if (session.main_window) ScreenToClient(static_cast<HWND>(session.main_window), &cursor);
  return PointF{static_cast<float>(PixelToDip(cursor.x, WindowDpi())),
                static_cast<float>(PixelToDip(cursor.y, WindowDpi()))};
}

// Frames on demand: the stale part of the window (StaleRegion at the cursor); the whole window
// while there is no render context.
FrameRegion StaleRegionOfWindow(const SessionState& session, Tick now) {
  const RenderContext* context = CurrentRenderContext();
  return context ? StaleRegion(*context, session, now, CursorDip(session)) : kWholeWindow;
}

bool KeyHeld(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

LRESULT OnCreate(HWND window) {
  if (!CreateGraphicsDevice(window)) {
    MessageBoxW(window, L"初始化 Direct2D 失败", L"错误", MB_ICONERROR);
    return -1;
  }
  AdoptWindowDpi(window);
  // Text is typed into the program's own fields; no input method composes for this window.
  ImmAssociateContext(window, nullptr);
  SetTimer(window, kTickTimer, kTickPeriodMs, nullptr);
  return 0;
}

void OnPaint(HWND window, SessionState& session) {
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  // A minimised or hidden window keeps what it last showed; composing would be wasted.
  const Tick now = GetTickCount();
  if (FrameVisible(window)) DrawFrame(window, session, now, CursorDip(session), paint.rcPaint);
  EndPaint(window, &paint);
  KeepSystemCaret(window);
}

// Both close paths share one rule, each with its own time stamp. True when the window is to be
// destroyed, on either path: SC_CLOSE's default handling would send WM_CLOSE, and the rule
// would run again on that path's stamp and offer once more. The destruction ends the message
// loop (WM_DESTROY), after which the exit waits for the shop tasks with nothing on screen.
bool CloseRequested(HWND window, SessionState& session, CloseRequestPath path) {
  switch (RequestClose(session, path, GetTickCount())) {
    case CloseRequestDecision::kIgnore:
      return false;
    case CloseRequestDecision::kOffer:
      Invalidate(window);
      return false;
    case CloseRequestDecision::kProceed:
      break;
  }
  return true;
}

// The main window moved, began to move or was minimised: an open list closes, as a combo
// box's list does when its owner moves, rather than float at the old place taking clicks.
void CloseListsOnMove(HWND window) {
  RenderContext* context = CurrentRenderContext();
  if (context && CloseOpenLists(context->widgets, context->popups)) Invalidate(window);
}

// Only translates messages; what the program does lives in the core.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  SessionState& session = AppSession();
  switch (message) {
    case WM_CREATE: {
      const LRESULT created = OnCreate(window);
      if (created != 0) return created;
      return DefWindowProcW(window, message, wparam, lparam);
    }
    case WM_DESTROY:
      // The graphics are released after the message loop (wWinMain): releasing them here would
      // keep the window on the screen that long, and callers up the stack (a click, a tick)
      // still hold the render context.
      KillTimer(window, kTickTimer);
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      ResizeGraphicsDevice(window);
      return 0;
    case WM_PAINT:
      OnPaint(window, session);
      return 0;
    case WM_CLOSE:
      if (CloseRequested(window, session, CloseRequestPath::kCloseMessage)) DestroyMainWindowAtOnce(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) != SC_CLOSE) return DefWindowProcW(window, message, wparam, lparam);
      if (CloseRequested(window, session, CloseRequestPath::kSysCommand)) DestroyMainWindowAtOnce(window);
      return 0;
    case WM_MOVE:
    case WM_ENTERSIZEMOVE:
      CloseListsOnMove(window);
      return 0;
    case WM_GETMINMAXINFO: {
      // Minimum and maximum are the same size: the window cannot be resized.
      MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lparam);
      const SIZE size = ScaledWindowSize(WindowDpi());
      info->ptMinTrackSize = POINT{size.cx, size.cy};
      info->ptMaxTrackSize = POINT{size.cx, size.cy};
      return 0;
    }
    // Keys are never passed on: no system beep, no default key handling.
    case WM_KEYDOWN: {
      UiContext ui = CurrentUi(session);
      HandleKey(ui, static_cast<uint32_t>(wparam), KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT), GetTickCount());
      Invalidate(window);
      return 0;
    }
    case WM_CHAR: {
      UiContext ui = CurrentUi(session);
      HandleChar(ui, static_cast<uint32_t>(wparam));
      Invalidate(window);
      return 0;
    }
    case WM_TIMER: {
      const Tick now = GetTickCount();
      UiContext ui = CurrentUi(session);
      OnTick(ui, now);
      const FrameRegion due = StaleRegionOfWindow(session, now);
      if (!IsNothing(due) && TickMayAskForFrame(window, now)) InvalidateFrame(window, due);
      return 0;
    }
    case WM_MOUSEMOVE: {
      // Only a move that lights a target up or down, or drags, changes the frame.
      const RenderContext* context = CurrentRenderContext();
      const PointF at{static_cast<float>(DipX(lparam)), static_cast<float>(DipY(lparam))};
      if (!context || PointerChangesFrame(*context, at)) Invalidate(window);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // Captured, the release comes here even outside the window, so no press stays held.
      SetCapture(window);
      if (RenderContext* context = CurrentRenderContext()) {
        OnMouseDown(context->widgets, DipX(lparam), DipY(lparam));
      }
      Invalidate(window);
      return 0;
    case WM_LBUTTONUP: {
      // The click handler records the release for the widgets itself.
      UiContext ui = CurrentUi(session);
      HandleClick(ui, DipX(lparam), DipY(lparam), GetTickCount());
      if (GetCapture() == window) ReleaseCapture();
      Invalidate(window);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the mouse mid-press: its release will never come here.
      if (reinterpret_cast<HWND>(lparam) != window) {
        RenderContext* context = CurrentRenderContext();
        if (context && context->widgets.button_held) CancelPress(context->widgets);
        Invalidate(window);
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      // The second press of a double click is not recorded as a press; its release still is.
      UiContext ui = CurrentUi(session);
      HandleDoubleClick(ui);
      Invalidate(window);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (RenderContext* context = CurrentRenderContext()) {
        AddWheel(context->widgets, static_cast<int16_t>(HIWORD(wparam)));
      }
      Invalidate(window);
      return 0;
    case WM_GETOBJECT:
      return AnswerGetObject(window, wparam, lparam);
    case WM_SETFOCUS:
      if (const RenderContext* context = CurrentRenderContext()) RaiseFocusRegained(window, context->hits);
      KeepSystemCaret(window);
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_KILLFOCUS:
      DropSystemCaret();
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) DropSystemCaret();
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_DPICHANGED:
      ChangeGraphicsDpi(window, wparam, reinterpret_cast<const RECT*>(lparam));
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
  SetWindowDpi(DpiOfMonitorAtCursor());
  const SIZE size = ScaledWindowSize(WindowDpi());
  const POINT at = CentredPosition(size);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, kMainWindowClass, title.c_str(), kMainWindowStyle, at.x, at.y,
                                size.cx, size.cy, nullptr, nullptr, instance, nullptr);
  session.main_window = window;
  return window;
}

void DestroyMainWindowAtOnce(HWND window) {
  if (!window || !IsWindow(window)) return;
  // The open lists are windows of their own; they go first.
  if (RenderContext* context = CurrentRenderContext()) CloseOpenLists(context->widgets, context->popups);
  // An empty window region takes the window off the screen now, whatever the theme: what lay
  // beneath it is repainted at once. The system owns a region it accepted.
  if (HRGN nothing = CreateRectRgn(0, 0, 0, 0)) {
    if (!SetWindowRgn(window, nothing, TRUE)) DeleteObject(nothing);
  }
  // DestroyWindow would first hide the window, and a hide can wait on the window system: Wine
  // without a window manager waits 2 s for an unmap that nothing confirms, and only then
  // unmaps. The window already shows nothing, so it is marked hidden without that hide.
  SetWindowLongPtrW(window, GWL_STYLE,
                    GetWindowLongPtrW(window, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE));
  DestroyWindow(window);
}

void SetMainWindowIcons(HINSTANCE instance, HWND window) {
  HANDLE big_icon = LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_SHARED);
  if (big_icon) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon));
  HANDLE small_icon = LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, LR_SHARED);
  if (small_icon) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
}
