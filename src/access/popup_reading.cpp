#include "access/popup_reading.h"

#include "access/reader_actions.h"
#include "frame/page_hits.h"

std::optional<PopupReading> PopupReadingOf(const UiContext& ui, const std::string& id) {
  const AccessibleTree* tree = ReadableFrame(ui);
  if (!tree) return std::nullopt;
  for (size_t i = 0; i < tree->objects.size(); ++i) {
    const AccessibleObject& object = tree->objects[i];
    if (object.role != AccessRole::kComboBox || !(object.states & kAccessExpanded)) continue;
    if (object.target < 0 || static_cast<size_t>(object.target) >= ui.hits->targets.size()) continue;
    const ClickTarget& target = ui.hits->targets[static_cast<size_t>(object.target)];
    if (target.action != ClickAction::kToggleDropdown || target.payload != id) continue;
    return PopupReading{static_cast<int32_t>(i), PointF{object.rect.left, object.rect.bottom}};
  }
  return std::nullopt;
}
