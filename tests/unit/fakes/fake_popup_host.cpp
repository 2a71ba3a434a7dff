/*
 * Keeps popups as map entries and logs the calls that act on them before anything can fail, so
 * refused calls show up in order too. An entry stands for a live window: EnsurePopup adds it, and
 * placing or drawing without one throws from `at`.
 */
#include "fakes/fake_popup_host.h"

std::vector<DrawCommand> FakePopupHost::Commands(const std::string& id) const {
  auto found = popups.find(id);
  if (found == popups.end() || !found->second.surface) return {};
  return found->second.surface->commands();
}

PopupWindowState FakePopupHost::EnsurePopup(const std::string& id) {
  calls.push_back("ensure " + id);
  if (popups.count(id) != 0) return PopupWindowState::kExisting;
  if (creation_fails) return PopupWindowState::kFailed;
  popups[id];
  return PopupWindowState::kCreated;
}

void FakePopupHost::PlacePopup(const std::string& id, const PopupPlacement& placement) {
  calls.push_back("place " + id);
  Popup& popup = popups.at(id);  // placing a popup that was never made is a fault of the caller
  popup.placement = placement;
  popup.visible = true;
}

PopupPointer FakePopupHost::Pointer(const std::string&) { return pointer; }

DrawingSurface* FakePopupHost::BeginDraw(const std::string& id, int32_t width, int32_t height) {
  calls.push_back("begin " + id);
  if (surface_fails) return nullptr;
  Popup& popup = popups.at(id);
  // The surface is reused only while both sizes match. Going from 200 x 80 to 200 x 120 makes a
  // second one and destroys the first, so a pointer from an earlier BeginDraw is then dangling.
  if (!popup.surface || popup.surface_width != width || popup.surface_height != height) {
    popup.surface =
        std::make_unique<RecordingSurface>(SizeF{static_cast<float>(width), static_cast<float>(height)});
    popup.surface_width = width;
    popup.surface_height = height;
    ++popup.surfaces_made;
  }
  popup.surface->ClearCommands();
  ++popup.draws_begun;
  return popup.surface.get();
}

void FakePopupHost::EndDraw(const std::string& id) {
  calls.push_back("end " + id);
  ++popups.at(id).draws_ended;
}

void FakePopupHost::HidePopup(const std::string& id) {
  calls.push_back("hide " + id);
  auto found = popups.find(id);
  // Hiding an unknown or already hidden popup is logged but not counted in `hides`.
  if (found == popups.end() || !found->second.visible) return;
  found->second.visible = false;
  ++found->second.hides;
}
