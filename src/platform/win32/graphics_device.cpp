#include "platform/win32/graphics_device.h"

#include <d2d1.h>
#include <dwrite.h>
#include <wincodec.h>

#include <cmath>
#include <memory>
#include <string>

#include "frame/compose_frame.h"
#include "frame/frame_due.h"
#include "frame/render_context.h"
#include "frame/whole_pixels.h"
#include "images/picture_cache.h"
#include "images/remote_pictures.h"
#include "images/runtime_pictures.h"
#include "platform/win32/d2d_surface.h"
#include "platform/win32/dpi.h"
#include "platform/win32/dropdown_popup.h"
#include "platform/win32/process_objects.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/reader_notifications.h"
#include "platform/win32/resource_pictures.h"
#include "platform/win32/wic_decoder.h"
#include "shop/shop_context.h"
#include "widgets/widget_state.h"

namespace {

constexpr Tick kOccludedProbeMs = 500;

struct GraphicsDevice {
  ID2D1Factory* factory = nullptr;
  IDWriteFactory* dwrite = nullptr;
  IWICImagingFactory* wic = nullptr;
  ID2D1HwndRenderTarget* target = nullptr;
  // Made with the target and gone with it: the surface's brushes, formats and bitmaps belong
  // to the target, the context's bitmaps to the surface.
  std::unique_ptr<D2dSurface> surface;
  std::unique_ptr<WicDecoder> decoder;
  std::unique_ptr<RenderContext> context;
  // The dropdowns' list windows write into the context's widget state: made after the
  // context, gone before it.
  std::unique_ptr<DropdownPopupHost> popups;
  bool occluded = false;  // the last frame's presentation was occluded
  Tick last_probe = 0;
  // The main window's DPI: it outlives every target, which is made at this DPI. 0 until the
  // window has one.
  int32_t dpi = 0;
};

// Never destroyed: a context still alive at exit would otherwise be torn down in static
// destruction after the factories' DLLs may have gone.
GraphicsDevice& Device() {
  static GraphicsDevice* device = new GraphicsDevice;
  return *device;
}

ModuleResourceReader& Resources() {
  static ModuleResourceReader* reader = new ModuleResourceReader;
  return *reader;
}

template <typename T>
void ReleaseSlot(T*& slot) {
  if (slot) slot->Release();
  slot = nullptr;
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

float TargetDpi(const GraphicsDevice& device) { return static_cast<float>(device.dpi > 0 ? device.dpi : 96); }

// The target and the frame's popup lists follow the window's DPI.
void ApplyDpi(GraphicsDevice& device) {
  if (device.target) device.target->SetDpi(TargetDpi(device), TargetDpi(device));
  if (device.context) device.context->dpi = static_cast<int32_t>(TargetDpi(device));
}

// Bitmaps first (they belong to the surface), then the context with its widget state, then
// the surface with its brushes and formats. The target itself stays.
void DestroyRenderContext(GraphicsDevice& device) {
  device.popups.reset();
  if (device.context) ReleaseRenderContext(*device.context);
  device.context.reset();
  device.surface.reset();
  device.decoder.reset();
}

void MakeRenderContext(GraphicsDevice& device, HWND window) {
  auto surface = std::make_unique<D2dSurface>(device.target, device.factory, device.dwrite);
  auto decoder = std::make_unique<WicDecoder>(device.wic);
  auto context = std::make_unique<RenderContext>();
  context->surface = surface.get();
  PictureServices& services = context->services;
  services.decoder = decoder.get();
  services.resources = &Resources();
  services.runtime = &ProcessRuntimePictures();
  services.transport = &AppTransport();
  services.closing = &AppShop().lifecycle.closing;
  services.cooldown = &ProcessRemoteCooldown();
  services.clock = &AppDesktop();
  static const ThreadStart kDetachedThread = StartDetachedThread;
  services.start_thread = &kDetachedThread;
  services.request_repaint = AppShop().request_repaint;
  services.program_folder = ProgramFolder();
  context->order_info = &AppShop().order_info;
  // A placeholder that cannot be made leaves missing pictures undrawn; nothing to report.
  EnsurePlaceholder(context->pictures, *surface);
  // A reader's ids outlive the target: the objects of the next frame keep theirs.
  if (device.context) context->hits.reader_ids = std::move(device.context->hits.reader_ids);
  DestroyRenderContext(device);
  device.surface = std::move(surface);
  device.decoder = std::move(decoder);
  device.context = std::move(context);
  device.popups = std::make_unique<DropdownPopupHost>(GetModuleHandleW(nullptr), window, device.factory,
                                                      device.dwrite, &device.context->widgets);
  device.context->popups = device.popups.get();
}

D2D1_SIZE_U ClientPixels(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  return D2D1::SizeU(static_cast<UINT32>(client.right - client.left),
                     static_cast<UINT32>(client.bottom - client.top));
}

}  // namespace

bool CreateGraphicsDevice(HWND window) {
  GraphicsDevice& device = Device();
  // A lost device is set up from scratch: what depends on the old target goes first, and the
  // old factories go with it.
  ReleaseGraphicsDevice();
  device.occluded = false;

  HRESULT hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &device.factory);
  if (FAILED(hr)) return ReportFailure(window, L"D2D1CreateFactory", hr);
  hr = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                           reinterpret_cast<IUnknown**>(&device.dwrite));
  if (FAILED(hr)) return ReportFailure(window, L"DWriteCreateFactory", hr);
  long wic_failure = 0;
  device.wic = CreateWicFactory(&wic_failure);
  if (!device.wic) return ReportFailure(window, L"CoCreateInstance(WICImagingFactory)", wic_failure);

  // The target keeps what it shows through every present: it is the page's retained layer, so a
  // frame that only a moving part asked for draws that part alone over it.
  hr = device.factory->CreateHwndRenderTarget(
      D2D1::RenderTargetProperties(),
      D2D1::HwndRenderTargetProperties(window, ClientPixels(window), D2D1_PRESENT_OPTIONS_RETAIN_CONTENTS),
      &device.target);
  if (FAILED(hr)) return ReportFailure(window, L"CreateHwndRenderTarget", hr);

  if (device.dpi == 0) device.dpi = static_cast<int32_t>(QueryWindowDpi(window));
  MakeRenderContext(device, window);
  ApplyDpi(device);
  return true;
}

void AdoptWindowDpi(HWND window) {
  GraphicsDevice& device = Device();
  const UINT dpi = QueryWindowDpi(window);
  if (dpi == 0 || static_cast<int32_t>(dpi) == device.dpi) return;
  device.dpi = static_cast<int32_t>(dpi);
  const SIZE size = ScaledWindowSize(device.dpi);
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyDpi(device);
}

void ResizeGraphicsDevice(HWND window) {
  GraphicsDevice& device = Device();
  device.occluded = false;
  if (device.target) device.target->Resize(ClientPixels(window));
  InvalidateRect(window, nullptr, FALSE);
}

void ChangeGraphicsDpi(HWND window, WPARAM wparam, const RECT* suggested) {
  GraphicsDevice& device = Device();
  const int32_t dpi = HIWORD(wparam);
  device.dpi = dpi != 0 ? dpi : 96;
  if (suggested) {
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ApplyDpi(device);
  InvalidateRect(window, nullptr, FALSE);
}

RenderContext* CurrentRenderContext() { return Device().context.get(); }

bool FrameVisible(HWND window) {
  if (IsIconic(window)) return false;
  GraphicsDevice& device = Device();
  return !device.target || !(device.target->CheckWindowState() & D2D1_WINDOW_STATE_OCCLUDED);
}

bool TickMayAskForFrame(HWND window, Tick now) {
  if (!FrameVisible(window)) return false;
  GraphicsDevice& device = Device();
  if (!device.occluded) return true;
  // The system does not always tell a window that it can be seen again (a locked session that
  // is unlocked), so an occluded window still tries a frame now and then.
  if (now - device.last_probe < kOccludedProbeMs) return false;
  device.last_probe = now;
  return true;
}

namespace {

SizeF ClientDips(const RECT& client, float scale) {
  return SizeF{static_cast<float>(client.right - client.left) / scale,
               static_cast<float>(client.bottom - client.top) / scale};
}

// A paint's rectangle (physical pixels) as a region in DIPs: whole when it covers the client area.
FrameRegion RegionOfPixels(HWND window, const RECT& pixels) {
  RECT client = {};
  GetClientRect(window, &client);
  RECT covered = {};
  if (IntersectRect(&covered, &pixels, &client) && EqualRect(&covered, &client)) return kWholeWindow;
  const float scale = TargetDpi(Device()) / 96.0f;
  return FrameRegion{false, RectF{pixels.left / scale, pixels.top / scale, pixels.right / scale,
                                  pixels.bottom / scale}};
}

}  // namespace

RECT FramePixels(HWND window, const FrameRegion& region) {
  RECT client = {};
  GetClientRect(window, &client);
  const float scale = TargetDpi(Device()) / 96.0f;
  const FrameRegion widened = InWholePixels(region, ClientDips(client, scale), scale);
  if (widened.whole) return client;
  // The widened part's edges are whole pixels: the rounding only undoes the division by the scale.
  return RECT{std::lround(widened.area.left * scale), std::lround(widened.area.top * scale),
              std::lround(widened.area.right * scale), std::lround(widened.area.bottom * scale)};
}

void InvalidateFrame(HWND window, const FrameRegion& region) {
  if (IsNothing(region)) return;
  const RECT pixels = FramePixels(window, region);
  InvalidateRect(window, &pixels, FALSE);
}

void DrawFrame(HWND window, SessionState& session, Tick now, PointF cursor, const RECT& painted) {
  GraphicsDevice& device = Device();
  if (!device.target) return;
  const FrameRegion planned = device.context
                                  ? PlanFrame(*device.context, session, now, cursor, RegionOfPixels(window, painted))
                                  : kWholeWindow;
  // The part is widened to whole pixels, and clipped without antialiasing: inside it every pixel
  // is drawn as a whole frame draws it, outside it the target keeps the frame before. The blocks
  // are chosen by the widened part, which is what gets cleared.
  RECT client = {};
  GetClientRect(window, &client);
  const float scale = TargetDpi(device) / 96.0f;
  const FrameRegion region = InWholePixels(planned, ClientDips(client, scale), scale);
  const bool clipped = !region.whole;
  device.target->BeginDraw();
  if (clipped) {
    device.target->PushAxisAlignedClip(D2D1::RectF(region.area.left, region.area.top, region.area.right,
                                                   region.area.bottom),
                                       D2D1_ANTIALIAS_MODE_ALIASED);
  }
  device.target->Clear(D2D1::ColorF(1.0f, 1.0f, 1.0f, 1.0f));
  if (device.context) ComposeFrame(*device.context, session, now, cursor, region);
  if (device.surface) device.surface->CloseOpenScopes();
  if (clipped) device.target->PopAxisAlignedClip();
  const HRESULT hr = device.target->EndDraw();
  device.occluded = hr == DXGI_STATUS_OCCLUDED;
  if (device.context) {
    EndFrame(device.context->widgets);
    // An occluded frame was not seen: it stays due, and the probes below draw it again.
    FramePresented(*device.context,
                   device.occluded ? FramePresentation::kOccluded : FramePresentation::kShown);
    // Every frame records the objects of the whole page, so a part tells the reader too.
    RaiseReaderEvents(window, device.context->hits);
  }
  if (device.occluded) device.last_probe = now;
  if (hr == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) CreateGraphicsDevice(window);
}

void ReleaseGraphicsDevice() {
  GraphicsDevice& device = Device();
  DestroyRenderContext(device);
  ReleaseSlot(device.target);
  ReleaseSlot(device.wic);
  ReleaseSlot(device.dwrite);
  ReleaseSlot(device.factory);
}

int32_t WindowDpi() { return Device().dpi; }

void SetWindowDpi(int32_t dpi) { Device().dpi = dpi; }

int32_t PixelToDip(int32_t coordinate, int32_t dpi) { return MulDiv(coordinate, 96, dpi > 0 ? dpi : 96); }
