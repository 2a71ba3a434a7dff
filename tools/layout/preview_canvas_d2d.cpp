// The preview's canvas on Windows: the program's own frame (ComposeFrame on a D2dSurface) drawn
// into a WIC bitmap instead of a window, the dropdown lists drawn by the program's own list
// code into bitmaps of their own and laid over the frame where their popup windows would be,
// and the result encoded as PNG by WIC.
#include <windows.h>

#include <d2d1.h>
#include <dwrite.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "base/desktop.h"
#include "frame/compose_frame.h"
#include "frame/render_context.h"
#include "gfx/recording_surface.h"
#include "images/picture_cache.h"
#include "images/runtime_pictures.h"
#include "platform/win32/d2d_surface.h"
#include "platform/win32/resource_pictures.h"
#include "platform/win32/text_conversion.h"
#include "platform/win32/wic_decoder.h"
#include "preview_canvas.h"
#include "preview_scenes.h"
#include "widgets/popup_host.h"

namespace {

// Outside the window, where a list reaches beyond it.
const D2D1_COLOR_F kBeyondWindow = {0.78f, 0.78f, 0.78f, 1.0f};
// How far beyond the window a picture grows to show a list; a list placed farther away (a
// dropdown far outside the window, which lint reports) is cut there.
constexpr float kMostBeyondWindow = 600;

// Owns one COM reference and releases it when it goes out of scope, so an early return on a failed
// call needs no cleanup. Copying is deleted because two holders of one pointer would release it
// twice.
template <typename T>
struct ComRef {
  T* p = nullptr;
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { Reset(); }
  void Reset() {
    if (p) p->Release();
    p = nullptr;
  }
  // Hands out the raw slot for a COM call to fill and does not release what is already there. Call
  // it on an empty reference or after Reset, or the earlier object leaks.
  T** out() { return &p; }
  T* operator->() const { return p; }
};

// Eight digits after "0x" make 10 characters and a terminator, which fit the 16-byte buffer;
// E_FAIL gives 0x80004005.
std::string Hex(HRESULT hr) {
  char buffer[16];
  wsprintfA(buffer, "0x%08lX", static_cast<unsigned long>(hr));
  return buffer;
}

// Rounds up, so a part of a pixel at the right or bottom edge still gets a whole one: 101 DIPs at
// 120 dpi are 126.25, hence 127 pixels. At 96 dpi whole DIPs are unchanged.
int32_t Pixels(float dips, int32_t dpi) { return static_cast<int32_t>(std::ceil(dips * static_cast<float>(dpi) / 96.0f)); }

// A WIC bitmap with a Direct2D target on it, at `dpi`.
struct BitmapTarget {
  // Declared before the target that draws into it, so that destruction, which runs in reverse,
  // releases the target first, as Reset does.
  ComRef<IWICBitmap> bitmap;
  ComRef<ID2D1RenderTarget> target;
  // In pixels, at least 1 once Make has run.
  int32_t width = 0;
  int32_t height = 0;

  void Reset() {
    target.Reset();
    bitmap.Reset();
  }

  // Both references must be empty on entry, since they are filled through out(). An empty size is
  // raised to 1 by 1 because WIC refuses a bitmap without pixels.
  bool Make(IWICImagingFactory* wic, ID2D1Factory* factory, int32_t w, int32_t h, int32_t dpi, std::string& error) {
    width = std::max(w, 1);
    height = std::max(h, 1);
    HRESULT hr = wic->CreateBitmap(static_cast<UINT>(width), static_cast<UINT>(height), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapCacheOnLoad, bitmap.out());
    if (FAILED(hr)) {
      error = "IWICImagingFactory::CreateBitmap failed: " + Hex(hr);
      return false;
    }
    // Giving the target the same dpi lets everything draw in DIPs: at 144 dpi a 200 DIP wide block
    // covers 300 of the bitmap's pixels.
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
        static_cast<float>(dpi), static_cast<float>(dpi));
    hr = factory->CreateWicBitmapRenderTarget(bitmap.p, properties, target.out());
    if (FAILED(hr)) {
      error = "ID2D1Factory::CreateWicBitmapRenderTarget failed: " + Hex(hr) +
              " (under Wine, Direct2D needs an X display for its OpenGL device)";
      return false;
    }
    return true;
  }
};

// The dropdowns' lists, drawn where the program's popup windows would show them.
class PreviewPopups final : public PopupHost {
 public:
  // The factories are borrowed, not counted, and must outlive this object.
  PreviewPopups(IWICImagingFactory* wic, ID2D1Factory* factory, IDWriteFactory* dwrite, int32_t dpi)
      : wic_(wic), factory_(factory), dwrite_(dwrite), dpi_(dpi) {}

  struct Popup {
    PopupPlacement placement;
    bool shown = false;
    BitmapTarget canvas;
    // Draws on the canvas's target, so it stands after the canvas and is destroyed before it.
    std::unique_ptr<D2dSurface> surface;
  };

  PopupWindowState EnsurePopup(const std::string& id) override {
    // try_emplace inserts only when the id is new, so kCreated is answered once per id and
    // kExisting from then on, even after the popup was hidden.
    return popups_.try_emplace(id).second ? PopupWindowState::kCreated : PopupWindowState::kExisting;
  }
  void PlacePopup(const std::string& id, const PopupPlacement& placement) override {
    Popup& popup = popups_[id];
    popup.placement = placement;
    popup.shown = true;
  }
  // The pointer is nowhere near: no row is hovered.
  PopupPointer Pointer(const std::string&) override { return PopupPointer{-10000, -10000, false}; }
  // Starts each drawing on a new bitmap. The old surface goes first, because it was built on the
  // target that Reset releases. On failure the surface stays null, which makes EndDraw do nothing
  // and LayListsOver pass the list by. The returned surface belongs to the popup and lasts until
  // the next BeginDraw for the same id.
  DrawingSurface* BeginDraw(const std::string& id, int32_t width, int32_t height) override {
    Popup& popup = popups_[id];
    popup.surface.reset();
    popup.canvas.Reset();
    std::string error;
    if (!popup.canvas.Make(wic_, factory_, Pixels(static_cast<float>(width), dpi_), Pixels(static_cast<float>(height), dpi_),
                           dpi_, error)) {
      return nullptr;
    }
    popup.surface = std::make_unique<D2dSurface>(popup.canvas.target.p, factory_, dwrite_);
    popup.canvas.target->BeginDraw();
    return popup.surface.get();
  }
  void EndDraw(const std::string& id) override {
    Popup& popup = popups_[id];
    if (!popup.surface) return;
    popup.surface->CloseOpenScopes();
    // Direct2D reports drawing errors only here. A list that failed is hidden, and the picture is
    // made without it.
    if (FAILED(popup.canvas.target->EndDraw())) popup.shown = false;
  }
  void HidePopup(const std::string& id) override {
    // Looked up with find, since operator[] would add an entry for an unknown id and EnsurePopup
    // would then call it existing.
    auto found = popups_.find(id);
    if (found != popups_.end()) found->second.shown = false;
  }

  std::map<std::string, Popup>& popups() { return popups_; }

 private:
  IWICImagingFactory* wic_;
  ID2D1Factory* factory_;
  IDWriteFactory* dwrite_;
  int32_t dpi_;
  std::map<std::string, Popup> popups_;
};

// The clock of the pictures: the animation shows the frame of the scene's moment.
class FixedClock final : public Desktop {
 public:
  // The same moment DrawScene passes to ComposeFrame, so pictures and session agree and repeated
  // runs see the same time.
  uint32_t TickMs() override { return kPreviewNow; }
  void SleepMs(uint32_t) override {}
  MessageAnswer ShowMessageBox(const MessageBoxRequest&) override { return MessageAnswer::kCancel; }
  std::string GetClipboardText() override { return std::string(); }
  bool SetClipboardText(const std::string&) override { return false; }
  OpenUrlResult OpenUrl(const std::string&) override { return OpenUrlResult{}; }
  void DestroyMainWindow(void*) override {}
};

// Takes left and top in DIPs and the size in pixels. The size is turned back into DIPs, so that
// one source pixel covers the extent of one target pixel: 300 pixels at 144 dpi become 200 DIPs.
// The source must have finished its own drawing first.
bool DrawBitmapAt(ID2D1RenderTarget* target, IWICBitmap* source, float left, float top, int32_t width, int32_t height,
                  int32_t dpi) {
  ComRef<ID2D1Bitmap> bitmap;
  if (FAILED(target->CreateBitmapFromWicBitmap(source, nullptr, bitmap.out()))) return false;
  const float w = static_cast<float>(width) * 96.0f / static_cast<float>(dpi);
  const float h = static_cast<float>(height) * 96.0f / static_cast<float>(dpi);
  target->DrawBitmap(bitmap.p, D2D1::RectF(left, top, left + w, top + h), 1.0f,
                     D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR);
  return true;
}

bool WritePng(IWICImagingFactory* wic, IWICBitmap* bitmap, const std::string& path, std::string& error) {
  std::wstring wide;
  if (!Utf8ToWideStrict(path, &wide)) {
    error = "the path is not UTF-8";
    return false;
  }
  UINT width = 0;
  UINT height = 0;
  bitmap->GetSize(&width, &height);
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapEncoder> encoder;
  ComRef<IWICBitmapFrameEncode> frame;
  HRESULT hr = wic->CreateStream(stream.out());
  // GENERIC_WRITE creates the file or replaces an existing one.
  if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(wide.c_str(), GENERIC_WRITE);
  if (FAILED(hr)) {
    error = path + ": cannot be written (" + Hex(hr) + ")";
    return false;
  }
  // From here each step runs only if the one before succeeded, so hr keeps the first failure for
  // the message below.
  hr = wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache);
  if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.out(), nullptr);
  if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
  if (SUCCEEDED(hr)) hr = frame->SetSize(width, height);
  // SetPixelFormat takes this as a request and may overwrite it with the nearest format the
  // encoder supports, hence the comparison that follows.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  if (SUCCEEDED(hr)) {
    // Copying raw bytes relies on both canvases being cleared with alpha 1. With transparency, a
    // premultiplied red of 128 at alpha 128 would be stored as half red instead of full red.
    if (IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
      // The frame is opaque, where premultiplied and straight alpha are the same bytes.
      WICRect all = {0, 0, static_cast<INT>(width), static_cast<INT>(height)};
      ComRef<IWICBitmapLock> lock;
      hr = bitmap->Lock(&all, WICBitmapLockRead, lock.out());
      UINT stride = 0;
      UINT size = 0;
      BYTE* pixels = nullptr;
      // Rows may be padded, so the stride comes from the lock and not from width times 4. The
      // pixel pointer is valid only while the lock is held.
      if (SUCCEEDED(hr)) hr = lock->GetStride(&stride);
      if (SUCCEEDED(hr)) hr = lock->GetDataPointer(&size, &pixels);
      if (SUCCEEDED(hr)) hr = frame->WritePixels(height, stride, size, pixels);
    } else {
      hr = frame->WriteSource(bitmap, nullptr);
    }
  }
  // WIC wants the frame committed before the encoder that contains it.
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  if (FAILED(hr)) {
    error = path + ": PNG encoding failed (" + Hex(hr) + ")";
    return false;
  }
  return true;
}

class D2dPreviewCanvas final : public PreviewCanvas {
 public:
  // Start may have stopped halfway, so each factory is checked. COM is closed last, after the
  // objects that depend on it are released.
  ~D2dPreviewCanvas() override {
    if (wic_) wic_->Release();
    if (dwrite_) dwrite_->Release();
    if (factory_) factory_->Release();
    if (com_) CoUninitialize();
  }

  bool Start(std::string& error) {
    // S_FALSE, meaning COM was already initialised on this thread, counts as success and also
    // needs its CoUninitialize. If the thread is in another COM mode the call fails, and the
    // destructor must then not undo it.
    com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    HRESULT hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &factory_);
    if (FAILED(hr)) {
      error = "D2D1CreateFactory failed: " + Hex(hr);
      return false;
    }
    hr = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), reinterpret_cast<IUnknown**>(&dwrite_));
    if (FAILED(hr)) {
      error = "DWriteCreateFactory failed: " + Hex(hr);
      return false;
    }
    long failure = 0;
    wic_ = CreateWicFactory(&failure);
    if (!wic_) {
      error = "the WIC imaging factory cannot be made: " + Hex(failure);
      return false;
    }
    return true;
  }

  // Draws the page first, while the popup host collects the lists in bitmaps of their own, then
  // lays the lists over it and writes the result. Start must have succeeded. When `prepare`
  // returns false, no message is set here, so `prepare` has to supply one.
  bool DrawScene(SessionState& session, int32_t dpi, const std::function<bool(RenderContext&)>& prepare,
                 const std::string& path, CanvasPicture& picture, std::string& error) override {
    const SizeF client = kDefaultSurfaceSize;
    BitmapTarget page;
    if (!page.Make(wic_, factory_, Pixels(client.width, dpi), Pixels(client.height, dpi), dpi, error)) return false;
    // Lives outside the block below because its bitmaps are still needed once the context and the
    // page's surface are gone.
    PreviewPopups popups(wic_, factory_, dwrite_, dpi);
    {
      D2dSurface surface(page.target.p, factory_, dwrite_);
      WicDecoder decoder(wic_);
      RuntimePictures runtime;
      FixedClock clock;
      RenderContext context;
      context.surface = &surface;
      context.services.decoder = &decoder;
      context.services.resources = &resources_;
      context.services.runtime = &runtime;
      context.services.clock = &clock;
      context.popups = &popups;
      EnsurePlaceholder(context.pictures, surface);
      context.dpi = dpi;
      if (!prepare(context)) {
        // Released on both ways out, while the surface, decoder and popups the context points to
        // still exist.
        ReleaseRenderContext(context);
        return false;
      }
      page.target->BeginDraw();
      page.target->Clear(D2D1::ColorF(1.0f, 1.0f, 1.0f, 1.0f));
      // The pointer is far from every block: nothing shows hover.
      ComposeFrame(context, session, kPreviewNow, PointF{-10000, -10000});
      // Direct2D fails EndDraw when a clip or layer is still pushed, so this must come before it.
      surface.CloseOpenScopes();
      const HRESULT hr = page.target->EndDraw();
      ReleaseRenderContext(context);
      if (FAILED(hr)) {
        error = "the frame failed to draw: " + Hex(hr);
        return false;
      }
    }
    BitmapTarget composed;
    // Borrowed from `page` or `composed`, which both live until the return.
    IWICBitmap* result = page.bitmap.p;
    if (!LayListsOver(page, popups, dpi, composed, error)) return false;
    if (composed.bitmap.p) result = composed.bitmap.p;
    UINT width = 0;
    UINT height = 0;
    result->GetSize(&width, &height);
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    return WritePng(wic_, result, path, error);
  }

 private:
  // The shown lists over the frame, on a canvas grown to hold any part beyond the window.
  // Leaves `composed` empty when no list is shown.
  bool LayListsOver(BitmapTarget& page, PreviewPopups& popups, int32_t dpi, BitmapTarget& composed, std::string& error) {
    // The canvas starts as the window and is widened to the union with each shown list, in DIPs
    // from the window's corner. In a window 400 wide, a list at 350 that is 150 wide moves the
    // right edge to 500.
    const SizeF client = kDefaultSurfaceSize;
    float left = 0;
    float top = 0;
    float right = client.width;
    float bottom = client.height;
    bool any = false;
    for (auto& [id, popup] : popups.popups()) {
      if (!popup.shown || !popup.surface) continue;
      any = true;
      const PopupPlacement& at = popup.placement;
      left = std::min(left, static_cast<float>(at.left));
      top = std::min(top, static_cast<float>(at.top));
      right = std::max(right, static_cast<float>(at.left) + static_cast<float>(at.width));
      bottom = std::max(bottom, static_cast<float>(at.top) + static_cast<float>(at.height));
    }
    // With `composed` left empty, DrawScene writes the page's own bitmap.
    if (!any) return true;
    // Bounds the bitmap's size however far off a list is placed: one at left -5000 widens the
    // canvas to -600 only.
    left = std::max(left, -kMostBeyondWindow);
    top = std::max(top, -kMostBeyondWindow);
    right = std::min(right, client.width + kMostBeyondWindow);
    bottom = std::min(bottom, client.height + kMostBeyondWindow);
    if (!composed.Make(wic_, factory_, Pixels(right - left, dpi), Pixels(bottom - top, dpi), dpi, error)) return false;
    ID2D1RenderTarget* target = composed.target.p;
    target->BeginDraw();
    target->Clear(kBeyondWindow);
    // `left` and `top` are never above 0, so subtracting them shifts the window inward: with left
    // at -40 the frame is drawn at x = 40.
    DrawBitmapAt(target, page.bitmap.p, -left, -top, page.width, page.height, dpi);
    for (auto& [id, popup] : popups.popups()) {
      // The same test as in the measuring loop, so that each list drawn here was counted in the
      // canvas size. Where lists overlap, the later id in map order lies on top.
      if (!popup.shown || !popup.surface) continue;
      DrawBitmapAt(target, popup.canvas.bitmap.p, static_cast<float>(popup.placement.left) - left,
                   static_cast<float>(popup.placement.top) - top, popup.canvas.width, popup.canvas.height, dpi);
    }
    const HRESULT hr = target->EndDraw();
    if (FAILED(hr)) {
      error = "the lists failed to draw over the frame: " + Hex(hr);
      return false;
    }
    return true;
  }

  bool com_ = false;
  // These three are owned references, filled by Start, released in the destructor and shared by
  // every DrawScene call.
  ID2D1Factory* factory_ = nullptr;
  IDWriteFactory* dwrite_ = nullptr;
  IWICImagingFactory* wic_ = nullptr;
  // The tool carries the template's own pictures, as a program not yet stamped does.
  ModuleResourceReader resources_;
};

}  // namespace

std::unique_ptr<PreviewCanvas> MakePreviewCanvas(std::string& error) {
  auto canvas = std::make_unique<D2dPreviewCanvas>();
  // On failure the half-started canvas is destroyed here and releases what Start had made; `error`
  // already holds the reason.
  if (!canvas->Start(error)) return nullptr;
  return canvas;
}
