#pragma once
// The dropdowns' list windows on Windows: one "ZepDropdownPopup" window per dropdown id, a
// WS_POPUP owned by the main window, topmost, never activated (WS_EX_NOACTIVATE and
// MA_NOACTIVATE), kept off the task bar (WS_EX_TOOLWINDOW), shaped by a rounded window region,
// and drawn through a Direct2D render target of its own. The window procedure only records:
// it turns moves, leaves, releases and wheel turns into the core's calls (PopupMouseMove,
// PopupMouseLeave, PopupRelease, AddWheel) on the render context's widget state and asks the
// main window to repaint; the next frame redraws the list. A WM_PAINT (the list exposed or
// just shown, which without desktop composition leaves it blank) asks for that frame too.
// WM_GETOBJECT answers with the list's rows as the main window's tree holds them.
//
// Wiring (graphics_device.cpp, user interface thread):
//   - make the host right after a render context, with the main window, the device's Direct2D
//     and DirectWrite factories and the new context's widget state, keep it beside the
//     context, and set `context->popups` to it;
//   - destroy the host before the context it was made for (when the context is replaced after
//     a device loss, and at window destruction): its windows write into that context's widget
//     state, and destroying it destroys the windows and releases their targets;
//   - the frame then shows, places, draws and hides the lists by itself (DrawPageBlocks); the
//     main window procedure only closes the open lists when the window moves (CloseOpenLists).

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "widgets/popup_host.h"

struct ID2D1Factory;
struct IDWriteFactory;
struct WidgetState;
struct DropdownPopupWindow;  // one popup window with its target, defined with the procedure

extern const wchar_t kDropdownPopupClass[];  // "ZepDropdownPopup"

class DropdownPopupHost final : public PopupHost {
 public:
  // Borrows everything; all of it must outlive the host.
  DropdownPopupHost(HINSTANCE instance, HWND owner, ID2D1Factory* factory, IDWriteFactory* dwrite,
                    WidgetState* widgets);
  // Destroys every popup window (DestroyDropdownPopups).
  ~DropdownPopupHost() override;
  DropdownPopupHost(const DropdownPopupHost&) = delete;
  DropdownPopupHost& operator=(const DropdownPopupHost&) = delete;

  PopupWindowState EnsurePopup(const std::string& id) override;
  void PlacePopup(const std::string& id, const PopupPlacement& placement) override;
  PopupPointer Pointer(const std::string& id) override;
  DrawingSurface* BeginDraw(const std::string& id, int32_t width, int32_t height) override;
  void EndDraw(const std::string& id) override;
  void HidePopup(const std::string& id) override;

  // Releases every popup's target, detaches and destroys its window and forgets it. Popups
  // are made again on demand afterwards.
  void DestroyDropdownPopups();

 private:
  DropdownPopupWindow* Find(const std::string& id);

  HINSTANCE instance_;
  HWND owner_;
  ID2D1Factory* factory_;
  IDWriteFactory* dwrite_;
  WidgetState* widgets_;
  std::map<std::string, std::unique_ptr<DropdownPopupWindow>> popups_;
};
