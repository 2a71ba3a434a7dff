// The reference for the cost of an animated frame: the least a Direct2D window that turns a
// spinner does. A window of the program's size asks for a frame on every 16 ms timer tick, as
// the program does while something moves, and each frame clears the target and draws one
// 40 x 40 spinner (a grey ring and a blue arc turned by the time) and presents it.
//
// With "--caret" on its command line it is the reference of a blinking caret instead: a frame
// every 500 ms that clears the target and draws a 1 x 20 caret on every second one.

#include <windows.h>

#include <d2d1.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickPeriodMs = 16;
constexpr float kSpinnerSide = 40;
constexpr float kSpinnerLeft = 430;
constexpr float kSpinnerTop = 260;
constexpr float kRadius = kSpinnerSide / 2 - 4;
constexpr float kStroke = 3;
constexpr DWORD kTurnMs = 900;  // one turn
constexpr UINT kBlinkMs = 500;
constexpr float kCaretX = 600.5f;
constexpr float kCaretTop = 202;

bool caret_mode = false;
bool caret_shown = false;

ID2D1Factory* factory = nullptr;
ID2D1HwndRenderTarget* target = nullptr;
ID2D1SolidColorBrush* track_brush = nullptr;
ID2D1SolidColorBrush* arc_brush = nullptr;
ID2D1PathGeometry* arc = nullptr;  // a 100-degree arc round the origin, turned when drawn
ID2D1StrokeStyle* round_caps = nullptr;

template <typename T>
void Release(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

bool CreateArc() {
  ID2D1GeometrySink* sink = nullptr;
  if (FAILED(factory->CreatePathGeometry(&arc)) || FAILED(arc->Open(&sink))) return false;
  sink->BeginFigure(D2D1::Point2F(0, -kRadius), D2D1_FIGURE_BEGIN_HOLLOW);
  // 100 degrees clockwise from the top.
  sink->AddArc(D2D1::ArcSegment(D2D1::Point2F(kRadius * 0.98480775f, kRadius * 0.17364818f),
                                D2D1::SizeF(kRadius, kRadius), 0, D2D1_SWEEP_DIRECTION_CLOCKWISE,
                                D2D1_ARC_SIZE_SMALL));
  sink->EndFigure(D2D1_FIGURE_END_OPEN);
  const bool closed = SUCCEEDED(sink->Close());
  sink->Release();
  const D2D1_STROKE_STYLE_PROPERTIES caps = D2D1::StrokeStyleProperties(D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND);
  return closed && SUCCEEDED(factory->CreateStrokeStyle(caps, nullptr, 0, &round_caps));
}

void ReleaseTarget() {
  Release(track_brush);
  Release(arc_brush);
  Release(target);
}

bool CreateTarget(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const D2D1_SIZE_U size = D2D1::SizeU(client.right - client.left, client.bottom - client.top);
  if (FAILED(factory->CreateHwndRenderTarget(D2D1::RenderTargetProperties(),
                                             D2D1::HwndRenderTargetProperties(window, size), &target)) ||
      FAILED(target->CreateSolidColorBrush(D2D1::ColorF(0xE0E0E0), &track_brush)) ||
      FAILED(target->CreateSolidColorBrush(D2D1::ColorF(0x1890FF), &arc_brush))) {
    ReleaseTarget();
    return false;
  }
  return true;
}

void DrawFrame(HWND window) {
  if (!target && !CreateTarget(window)) return;
  const D2D1_POINT_2F centre = D2D1::Point2F(kSpinnerLeft + kSpinnerSide / 2, kSpinnerTop + kSpinnerSide / 2);
  const float degrees = static_cast<float>(GetTickCount() % kTurnMs) * 360.0f / kTurnMs;
  target->BeginDraw();
  target->Clear(D2D1::ColorF(D2D1::ColorF::White));
  if (caret_mode) {
    caret_shown = !caret_shown;
    if (caret_shown) {
      target->DrawLine(D2D1::Point2F(kCaretX, kCaretTop), D2D1::Point2F(kCaretX, kCaretTop + 20), arc_brush, 1);
    }
    if (target->EndDraw() == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) ReleaseTarget();
    return;
  }
  target->DrawEllipse(D2D1::Ellipse(centre, kRadius, kRadius), track_brush, kStroke);
  target->SetTransform(D2D1::Matrix3x2F::Rotation(degrees) * D2D1::Matrix3x2F::Translation(centre.x, centre.y));
  target->DrawGeometry(arc, arc_brush, kStroke, round_caps);
  target->SetTransform(D2D1::Matrix3x2F::Identity());
  if (target->EndDraw() == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) ReleaseTarget();
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      DrawFrame(window);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      KillTimer(window, kTickTimer);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int show_command) {
  caret_mode = command_line && wcsstr(command_line, L"--caret");
  if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &factory)) || !CreateArc()) return 1;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"BareSpinnerWindow";
  if (!RegisterClassExW(&wc)) return 1;
  HWND window = CreateWindowExW(0, wc.lpszClassName, caret_mode ? L"bare caret window" : L"bare spinner window",
                                WS_CAPTION | WS_SYSMENU,
                                CW_USEDEFAULT, CW_USEDEFAULT, 900, 600, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show_command);
  UpdateWindow(window);
  SetTimer(window, kTickTimer, caret_mode ? kBlinkMs : kTickPeriodMs, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  ReleaseTarget();
  Release(arc);
  Release(round_caps);
  factory->Release();
  return 0;
}
