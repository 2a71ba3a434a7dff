#include "access/reader_actions.h"

#include "frame/page_hits.h"
#include "purchase/press_target.h"
#include "widgets/dropdown.h"
#include "widgets/keyboard_focus.h"

namespace {

// Takes a null tree, so callers can pass on what ReadableFrame gives. The sign is tested before
// the cast, which would turn -1 into a huge index.
const AccessibleObject* ObjectAt(const AccessibleTree* tree, int32_t index) {
  if (!tree || index < 0 || static_cast<size_t>(index) >= tree->objects.size()) return nullptr;
  return &tree->objects[static_cast<size_t>(index)];
}

// The dropdown id of a list row: the payload of its combo box's target.
const std::string* ListOf(const UiContext& ui, const AccessibleTree& tree, const AccessibleObject& row) {
  const AccessibleObject* combo = ObjectAt(&tree, row.parent);
  if (!combo || combo->target < 0 || static_cast<size_t>(combo->target) >= ui.hits->targets.size()) return nullptr;
  const ClickTarget& target = ui.hits->targets[static_cast<size_t>(combo->target)];
  return target.action == ClickAction::kToggleDropdown ? &target.payload : nullptr;
}

}  // namespace

const AccessibleTree* ReadableFrame(const UiContext& ui) {
  if (!ui.widgets || !ui.hits || !ui.session || ui.hits->page != ui.session->page()) return nullptr;
  return &ui.hits->accessible_tree;
}

bool DoDefaultAction(UiContext& ui, int32_t index, Tick now) {
  const AccessibleTree* tree = ReadableFrame(ui);
  const AccessibleObject* object = ObjectAt(tree, index);
  if (!object) return false;
  if (object->role == AccessRole::kListItem) {
    // The tree is not null here, since ObjectAt would have found no object in it.
    const std::string* list = ListOf(ui, *tree, *object);
    if (!list || object->option < 0) return false;
    // As a click on the row: the option is chosen and the list closes.
    const std::string id = *list;
    SetDropdownSelected(*ui.widgets, id, object->option);
    SetDropdownOpen(*ui.widgets, id, false);
    return true;
  }
  return object->target >= 0 && PressTarget(ui, object->target, now);
}

bool TakeFocus(UiContext& ui, int32_t index) {
  const AccessibleObject* object = ObjectAt(ReadableFrame(ui), index);
  if (!object || object->target < 0 || !(object->states & kAccessFocusable)) return false;
  // An object was found, so ReadableFrame has already seen that widgets and hits are not null.
  FocusTarget(*ui.widgets, *ui.hits, object->target);
  return true;
}
