#pragma once
// A PopupHost without windows: popups are entries of a map, every call is counted, and drawing
// goes to one recording surface per popup. Tests script the pointer and make creation or the
// surface fail.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/recording_surface.h"
#include "widgets/popup_host.h"

class FakePopupHost : public PopupHost {
 public:
  struct Popup {
    bool visible = false;
    PopupPlacement placement;
    int32_t surface_width = 0;  // the size of the surface handed out last
    int32_t surface_height = 0;
    int32_t surfaces_made = 0;  // a new surface for every new size
    int32_t draws_begun = 0;
    int32_t draws_ended = 0;
    int32_t hides = 0;
    std::unique_ptr<RecordingSurface> surface;
  };

  std::map<std::string, Popup> popups;
  PopupPointer pointer;            // what Pointer returns for every popup
  bool creation_fails = false;     // EnsurePopup cannot make a window
  bool surface_fails = false;      // BeginDraw has no surface
  std::vector<std::string> calls;  // "ensure id", "place id", "begin id", "end id", "hide id"

  // Forgets the popup's window, as when the system destroyed it: the next EnsurePopup makes one.
  void LoseWindow(const std::string& id) { popups.erase(id); }
  // The commands of the popup's latest drawing; empty when it was never drawn.
  std::vector<DrawCommand> Commands(const std::string& id) const;

  PopupWindowState EnsurePopup(const std::string& id) override;
  void PlacePopup(const std::string& id, const PopupPlacement& placement) override;
  PopupPointer Pointer(const std::string& id) override;
  DrawingSurface* BeginDraw(const std::string& id, int32_t width, int32_t height) override;
  void EndDraw(const std::string& id) override;
  void HidePopup(const std::string& id) override;
};
