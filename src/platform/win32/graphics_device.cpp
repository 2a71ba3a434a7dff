#include "platform/win32/graphics_device.h"

#include <d2d1.h>

#include <string>

#include "platform/win32/dpi.h"
#include "session/session_state.h"

namespace {

struct GraphicsDevice {
  ID2D1Factory* factory = nullptr;
  ID2D1HwndRenderTarget* target = nullptr;
};

GraphicsDevice device;

template <typename T>
void ReleaseSlot(T** slot) {
  if (*slot) (*slot)->Release();
  *slot = nullptr;
}

std::wstring Hex32(HRESULT hr) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  const unsigned long value = static_cast<unsigned long>(hr);
  std::wstring text = L"0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

bool ReportFailure(HWND window, const wchar_t* stage, HRESULT hr) {
  const std::wstring message = std::wstring(L"图形组件初始化失败\n\n失败阶段：") + stage + L"\n错误码：" +
                               Hex32(hr) +
                               L"\n\n若您的系统为 Windows 7，请安装：\n"
                               L"  Platform Update for Windows 7 (KB2670838)\n安装后重启即可正常使用。";
  MessageBoxW(window, message.c_str(), L"启动失败", MB_ICONERROR);
  return false;
}

float DpiOf(const SessionState& session) { return static_cast<float>(session.dpi > 0 ? session.dpi : 96); }

}  // namespace

bool CreateGraphicsDevice(HWND window, SessionState& session) {
  // A lost device is set up from scratch; the old factory goes with the old target.
  ReleaseSlot(&device.target);
  ReleaseSlot(&device.factory);
  HRESULT hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &device.factory);
  if (FAILED(hr)) return ReportFailure(window, L"D2D1CreateFactory", hr);

  RECT client = {};
  GetClientRect(window, &client);
  const D2D1_SIZE_U pixels = D2D1::SizeU(static_cast<UINT32>(client.right - client.left),
                                         static_cast<UINT32>(client.bottom - client.top));
  hr = device.factory->CreateHwndRenderTarget(
      D2D1::RenderTargetProperties(), D2D1::HwndRenderTargetProperties(window, pixels), &device.target);
  if (FAILED(hr)) return ReportFailure(window, L"CreateHwndRenderTarget", hr);

  if (session.dpi == 0) session.dpi = static_cast<int32_t>(QueryWindowDpi(window));
  device.target->SetDpi(DpiOf(session), DpiOf(session));
  return true;
}

void AdoptWindowDpi(HWND window, SessionState& session) {
  const UINT dpi = QueryWindowDpi(window);
  if (dpi == 0 || static_cast<int32_t>(dpi) == session.dpi) return;
  session.dpi = static_cast<int32_t>(dpi);
  const SIZE size = ScaledWindowSize(session.dpi);
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (device.target) device.target->SetDpi(DpiOf(session), DpiOf(session));
}

void ResizeGraphicsDevice(HWND window) {
  if (!device.target) return;
  RECT client = {};
  GetClientRect(window, &client);
  device.target->Resize(D2D1::SizeU(static_cast<UINT32>(client.right - client.left),
                                    static_cast<UINT32>(client.bottom - client.top)));
  InvalidateRect(window, nullptr, FALSE);
}

void DrawFrame(HWND window, SessionState& session) {
  if (!device.target) return;
  device.target->BeginDraw();
  device.target->Clear(D2D1::ColorF(1.0f, 1.0f, 1.0f, 1.0f));
  const HRESULT hr = device.target->EndDraw();
  if (hr == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
    ReleaseSlot(&device.target);
    CreateGraphicsDevice(window, session);
  }
}

void ReleaseGraphicsDevice() {
  ReleaseSlot(&device.target);
  ReleaseSlot(&device.factory);
}
