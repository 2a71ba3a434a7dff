// The reference for the program's start-up time: the least a Direct2D window needs before its
// first frame. It makes the factory, a window of the program's size and its render target,
// draws one frame (a clear and a filled rectangle) and then waits for the window to be closed.

#include <windows.h>

#include <d2d1.h>

namespace {

ID2D1Factory* factory = nullptr;
ID2D1HwndRenderTarget* target = nullptr;

void DrawFrame(HWND window) {
  if (!target) {
    RECT client;
    GetClientRect(window, &client);
    const D2D1_SIZE_U size = D2D1::SizeU(client.right - client.left, client.bottom - client.top);
    if (FAILED(factory->CreateHwndRenderTarget(D2D1::RenderTargetProperties(),
                                               D2D1::HwndRenderTargetProperties(window, size), &target))) {
      return;
    }
  }
  ID2D1SolidColorBrush* brush = nullptr;
  target->BeginDraw();
  target->Clear(D2D1::ColorF(D2D1::ColorF::White));
  if (SUCCEEDED(target->CreateSolidColorBrush(D2D1::ColorF(0x1F3A60), &brush))) {
    target->FillRectangle(D2D1::RectF(0, 0, 300, 575), brush);
    brush->Release();
  }
  target->EndDraw();
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      DrawFrame(window);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &factory))) return 1;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"BareDirect2DWindow";
  if (!RegisterClassExW(&wc)) return 1;
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"bare Direct2D window", WS_CAPTION | WS_SYSMENU,
                                CW_USEDEFAULT, CW_USEDEFAULT, 900, 600, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show_command);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (target) target->Release();
  factory->Release();
  return 0;
}
