#include "platform/win32/dropdown_popup.h"

#include <d2d1.h>
#include <windowsx.h>

#include <tuple>

#include "platform/win32/accessible_window.h"
#include "platform/win32/d2d_surface.h"
#include "widgets/dropdown_list.h"
#include "widgets/widget_state.h"

const wchar_t kDropdownPopupClass[] = L"ZepDropdownPopup";

// Owned by the host's map and pointed to by the window's user data, so that pointer must be
// cleared before the record is freed.
struct DropdownPopupWindow {
  HWND window = nullptr;  // null once the window is gone
  HWND owner = nullptr;
  WidgetState* widgets = nullptr;
  std::string id;
  int32_t dpi = 96;  // of the last placement: the main window's
  bool tracking_leave = false;
  ID2D1HwndRenderTarget* target = nullptr;
  std::unique_ptr<D2dSurface> surface;                        // made on `target`, gone before it
  std::tuple<int32_t, int32_t, int32_t> target_key{0, 0, 0};  // width, height (DIPs), dpi
  std::tuple<int, int, int> region_key{-1, -1, -1};           // pixel width, height, radius
  bool drawing = false;
};

namespace {

// MulDiv rounds to the nearest whole number: at 144 DPI, 10 DIPs become 15 pixels, and Dips turns
// 15 pixels back into 10.
int Pixels(int32_t dips, int32_t dpi) { return MulDiv(dips, dpi, 96); }
int32_t Dips(int pixels, int32_t dpi) { return MulDiv(pixels, 96, dpi > 0 ? dpi : 96); }

void ReleaseTarget(DropdownPopupWindow& popup) {
  // The surface holds brushes and bitmaps made on the target, so it goes before the target is
  // released.
  popup.surface.reset();
  if (popup.target) popup.target->Release();
  popup.target = nullptr;
  popup.target_key = {0, 0, 0};
  popup.drawing = false;
}

void DestroyPopupWindow(DropdownPopupWindow& popup) {
  ReleaseTarget(popup);
  if (popup.window) {
    // Detached first: the WM_NCDESTROY sent during DestroyWindow then finds no record, and the
    // handle is cleared here instead.
    SetWindowLongPtrW(popup.window, GWLP_USERDATA, 0);
    DestroyWindow(popup.window);
    popup.window = nullptr;
  }
}

// Mouse messages carry client pixels; the core works in DIPs of the main window's DPI.
int32_t MessageX(LPARAM lparam, const DropdownPopupWindow& popup) {
  // The macro keeps the sign, which matters while the mouse is captured: a point left of the
  // window has a negative x.
  return Dips(GET_X_LPARAM(lparam), popup.dpi);
}
int32_t MessageY(LPARAM lparam, const DropdownPopupWindow& popup) {
  return Dips(GET_Y_LPARAM(lparam), popup.dpi);
}

// Only records what happened; the next frame of the main window redraws the list.
LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DropdownPopupWindow* popup =
      reinterpret_cast<DropdownPopupWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      // Exposed or just shown. Without desktop composition nothing keeps the list's pixels,
      // and the list is drawn only by a frame of the main window: ask for one now.
      ValidateRect(window, nullptr);
      if (popup && popup->owner) InvalidateRect(popup->owner, nullptr, FALSE);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_GETOBJECT:
      // A reader exploring the list by mouse or touch finds its rows here.
      if (popup && popup->owner) return AnswerListGetObject(window, popup->owner, popup->id, wparam, lparam);
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_NCDESTROY:
      // Destroyed by the system (with its owner): the record must not keep the dead handle.
      if (popup) {
        popup->window = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      }
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL:
      break;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }

  if (!popup || !popup->widgets) return 0;
  WidgetState& widgets = *popup->widgets;
  switch (message) {
    case WM_MOUSEMOVE:
      PopupMouseMove(widgets, popup->id, MessageX(lparam, *popup), MessageY(lparam, *popup));
      // One leave notification per entry into the window.
      if (!popup->tracking_leave) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window;
        popup->tracking_leave = TrackMouseEvent(&track) != FALSE;
      }
      break;
    case WM_MOUSELEAVE:
      popup->tracking_leave = false;
      PopupMouseLeave(widgets, popup->id);
      break;
    case WM_LBUTTONDOWN:
      SetCapture(window);
      break;
    case WM_LBUTTONUP:
      ReleaseCapture();
      if (PopupRelease(widgets, popup->id, MessageX(lparam, *popup), MessageY(lparam, *popup))) {
        ShowWindow(window, SW_HIDE);
      }
      break;
    case WM_MOUSEWHEEL:
      AddWheel(widgets, GET_WHEEL_DELTA_WPARAM(wparam));
      break;
    default:
      break;
  }
  if (popup->owner) InvalidateRect(popup->owner, nullptr, FALSE);
  return 0;
}

bool RegisterPopupClass(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PopupWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kDropdownPopupClass;
  // A class that is already registered counts as success; a real failure is not remembered, so the
  // next popup tries again.
  registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

// The button the user presses as the left one: GetAsyncKeyState reads the physical buttons.
bool PrimaryButtonDown() {
  // GetSystemMetrics tells whether the buttons are swapped; if so, the primary button is
  // physically the right one.
  const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(key) & 0x8000) != 0;
}

}  // namespace

DropdownPopupHost::DropdownPopupHost(HINSTANCE instance, HWND owner, ID2D1Factory* factory,
                                     IDWriteFactory* dwrite, WidgetState* widgets)
    : instance_(instance), owner_(owner), factory_(factory), dwrite_(dwrite), widgets_(widgets) {}

DropdownPopupHost::~DropdownPopupHost() { DestroyDropdownPopups(); }

// Gives null both for an unknown id and for a record whose window is gone, so callers need a
// single test.
DropdownPopupWindow* DropdownPopupHost::Find(const std::string& id) {
  auto found = popups_.find(id);
  return found == popups_.end() || !found->second->window ? nullptr : found->second.get();
}

PopupWindowState DropdownPopupHost::EnsurePopup(const std::string& id) {
  auto found = popups_.find(id);
  if (found != popups_.end()) {
    if (found->second->window && IsWindow(found->second->window)) return PopupWindowState::kExisting;
    // The window died without the host's doing; this releases the target left in the record before
    // a fresh one is made.
    DestroyPopupWindow(*found->second);
    popups_.erase(found);
  }
  if (!RegisterPopupClass(instance_)) return PopupWindowState::kFailed;
  // Made hidden with a provisional size; PlacePopup sets the real bounds and shows it. Being owned
  // by the main window, it is destroyed along with it.
  HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kDropdownPopupClass, L"",
                                WS_POPUP, 0, 0, 100, 100, owner_, nullptr, instance_, nullptr);
  if (!window) return PopupWindowState::kFailed;
  auto popup = std::make_unique<DropdownPopupWindow>();
  popup->window = window;
  popup->owner = owner_;
  popup->widgets = widgets_;
  popup->id = id;
  // The record lives on the heap, so this address stays valid when the unique_ptr moves into the
  // map.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(popup.get()));
  popups_[id] = std::move(popup);
  return PopupWindowState::kCreated;
}

void DropdownPopupHost::PlacePopup(const std::string& id, const PopupPlacement& placement) {
  DropdownPopupWindow* popup = Find(id);
  if (!popup) return;
  popup->dpi = placement.dpi > 0 ? placement.dpi : 96;
  const int32_t dpi = popup->dpi;
  // The placement is in DIPs relative to the owner's client area: at 144 DPI a left of 20 becomes
  // 30 pixels, which ClientToScreen then shifts to the screen.
  POINT at = {Pixels(placement.left, dpi), Pixels(placement.top, dpi)};
  ClientToScreen(owner_, &at);
  const int width = Pixels(placement.width, dpi);
  const int height = Pixels(placement.height, dpi);
  SetWindowPos(popup->window, HWND_TOPMOST, at.x, at.y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);

  // The region changes only with the shape; setting it anew every frame would only repaint.
  const int radius = placement.radius >= 1 ? Pixels(placement.radius, dpi) : 0;
  const std::tuple<int, int, int> shape{width, height, radius};
  if (shape == popup->region_key) return;
  if (placement.radius >= 1) {
    // The region leaves out its right and bottom edges, hence the added pixel, and takes corner
    // diameters, not radii: a 300 by 150 window with radius 12 passes 301, 151 and 24.
    HRGN region = CreateRoundRectRgn(0, 0, width + 1, height + 1, 2 * radius, 2 * radius);
    if (!region) return;
    // The system owns a region it accepted; one it refused is still ours.
    if (!SetWindowRgn(popup->window, region, TRUE)) {
      DeleteObject(region);
      return;
    }
  } else if (!SetWindowRgn(popup->window, nullptr, TRUE)) {
    return;
  }
  // Recorded only after success, so a failed attempt is repeated at the next placement.
  popup->region_key = shape;
}

PopupPointer DropdownPopupHost::Pointer(const std::string& id) {
  PopupPointer pointer;
  DropdownPopupWindow* popup = Find(id);
  if (!popup) return pointer;
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  // The cursor may be outside the list, which gives negative or oversized coordinates.
  ScreenToClient(popup->window, &cursor);
  pointer.x = Dips(cursor.x, popup->dpi);
  pointer.y = Dips(cursor.y, popup->dpi);
  pointer.button_down = PrimaryButtonDown();
  return pointer;
}

// The size is in DIPs. Null means that nothing was begun; otherwise the surface stays the host's
// and is valid only until the target is released.
DrawingSurface* DropdownPopupHost::BeginDraw(const std::string& id, int32_t width, int32_t height) {
  DropdownPopupWindow* popup = Find(id);
  if (!popup || popup->drawing || width <= 0 || height <= 0) return nullptr;
  // Made again for a new size (and for a new DPI, so that its pixels match the window's).
  const std::tuple<int32_t, int32_t, int32_t> key{width, height, popup->dpi};
  if (popup->target && key != popup->target_key) ReleaseTarget(*popup);
  if (!popup->target) {
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT,
        D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
    // A 200 by 100 list at 144 DPI gets 300 by 150 pixels; SetDpi below lets the drawing code go
    // on using DIPs.
    const D2D1_SIZE_U pixels = D2D1::SizeU(static_cast<UINT32>(Pixels(width, popup->dpi)),
                                           static_cast<UINT32>(Pixels(height, popup->dpi)));
    if (FAILED(factory_->CreateHwndRenderTarget(
            properties, D2D1::HwndRenderTargetProperties(popup->window, pixels), &popup->target))) {
      popup->target = nullptr;
      return nullptr;
    }
    const float dpi = static_cast<float>(popup->dpi);
    popup->target->SetDpi(dpi, dpi);
    popup->surface = std::make_unique<D2dSurface>(popup->target, factory_, dwrite_);
    popup->target_key = key;
  }
  popup->target->BeginDraw();
  popup->drawing = true;
  return popup->surface.get();
}

void DropdownPopupHost::EndDraw(const std::string& id) {
  DropdownPopupWindow* popup = Find(id);
  if (!popup || !popup->drawing) return;
  popup->surface->CloseOpenScopes();
  const HRESULT hr = popup->target->EndDraw();
  popup->drawing = false;
  // The lost target is dropped together with its surface, and the next BeginDraw makes both anew.
  if (hr == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) ReleaseTarget(*popup);
}

void DropdownPopupHost::HidePopup(const std::string& id) {
  DropdownPopupWindow* popup = Find(id);
  // Window and target are kept, so showing the list again needs only a placement.
  if (popup && IsWindowVisible(popup->window)) ShowWindow(popup->window, SW_HIDE);
}

void DropdownPopupHost::DestroyDropdownPopups() {
  // Every window is detached and destroyed before the records it points to are freed.
  for (auto& entry : popups_) DestroyPopupWindow(*entry.second);
  popups_.clear();
}
