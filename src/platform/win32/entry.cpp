// The program's entry: start-up, the single-instance rule, the message loop and a bounded exit.

#include <windows.h>

#include <objbase.h>

#include <string>

#include "app/exit_sequence.h"
#include "app/product_identity.h"
#include "platform/win32/dpi.h"
#include "platform/win32/graphics_device.h"
#include "platform/win32/main_window.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/process_objects.h"
#include "session/session_state.h"
#include "shop/product_config_loader.h"
#include "shop/shop_context.h"

namespace {

BOOL CALLBACK FindOtherInstanceWindow(HWND window, LPARAM found) {
  wchar_t class_name[64] = {};
  if (GetClassNameW(window, class_name, 64) == 0) return TRUE;
  if (lstrcmpW(class_name, kMainWindowClass) != 0) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId()) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The running instance may still be loading its configuration and have no window yet; then
// there is nothing to bring forward.
void BringOtherInstanceForward() {
  HWND other = nullptr;
  EnumWindows(FindOtherInstanceWindow, reinterpret_cast<LPARAM>(&other));
  if (!other) return;
  ShowWindow(other, IsIconic(other) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(other);
}

// Never returns. Tasks still running are cut off with the process. TerminateProcess rather than
// ExitProcess: the latter ends every other thread first and then runs the DLL detach routines,
// where a hang would keep the process, and the product's mutex, for good. The window is gone
// by then (its destruction ended the loop); the graphics it drew with are released after the
// wait for the tasks, before COM (which the WIC factory belongs to) shuts down.
[[noreturn]] void ExitProgram(UINT exit_code) {
  EndProgram(AppShop().lifecycle, AppDesktop(), exit_code,
             ExitSteps{[] {
                         ReleaseGraphicsDevice();
                         CoUninitialize();
                       },
                       [](uint32_t code) { TerminateProcess(GetCurrentProcess(), code); }});
  // TerminateProcess of the own process does not return; should it fail, leave the usual way.
  ExitProcess(exit_code);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  MakeProcessDpiAware();
  CoInitialize(nullptr);

  const int32_t product_id = ReadProductId();
  const std::string ascii_name = SingleInstanceMutexName(product_id);
  const std::wstring mutex_name(ascii_name.begin(), ascii_name.end());
  // The first instance keeps this handle open for the life of the process.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name.c_str());
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    BringOtherInstanceForward();
    CloseHandle(mutex);
    CoUninitialize();
    return 0;
  }

  SessionState& session = AppSession();
  if (!LoadProductConfig(session, AppTransport(), AppShop().lifecycle.closing, AppDesktop(), product_id)) {
    CoUninitialize();
    return 1;
  }
  if (!RegisterMainWindowClass(instance)) {
    MessageBoxW(nullptr, L"注册窗口类失败", L"错误", MB_ICONERROR);
    CoUninitialize();
    return 1;
  }
  HWND window = CreateMainWindow(instance, session);
  if (!window) {
    // A window destroyed during its creation has posted the quit message, which would close
    // the box at once, unseen.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    ReleaseGraphicsDevice();  // what a failed WM_CREATE made of it
    MessageBoxW(nullptr, L"创建窗口失败", L"错误", MB_ICONERROR);
    CoUninitialize();
    return 1;
  }
  SetMainWindowIcons(instance, window);
  ShowWindow(window, show_command);
  UpdateWindow(window);

  MSG message = {};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  ExitProgram(static_cast<UINT>(message.wParam));
}
