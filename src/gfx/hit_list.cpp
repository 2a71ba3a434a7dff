#include "gfx/hit_list.h"

#include <algorithm>
#include <utility>

int32_t AddTarget(HitList& hits, const RectF& rect, ClickAction action, std::string payload) {
  hits.targets.push_back(ClickTarget{rect, action, std::move(payload)});
  return static_cast<int32_t>(hits.targets.size()) - 1;
}

int32_t AddReadable(HitList& hits, AccessibleObject object) {
  if (object.parent < 0) object.parent = hits.accessible_parent;
  object.owner = hits.accessible_owner;
  hits.accessible_tree.objects.push_back(std::move(object));
  return static_cast<int32_t>(hits.accessible_tree.objects.size()) - 1;
}

AccessRole RoleOf(ActionVerb verb) {
  switch (verb) {
    case ActionVerb::kOpen:
      return AccessRole::kLink;
    case ActionVerb::kSelect:
      return AccessRole::kRadioButton;
    case ActionVerb::kEdit:
      return AccessRole::kEditableText;
    case ActionVerb::kOpenOrClose:
      return AccessRole::kComboBox;
    case ActionVerb::kPress:
    case ActionVerb::kNone:  // recorded as a target alone, never read
      return AccessRole::kPushButton;
  }
  return AccessRole::kPushButton;
}

int32_t AddReadableTarget(HitList& hits, const RectF& rect, ClickAction action, std::string payload,
                          std::string name, uint32_t states) {
  AccessibleObject object;
  object.role = RoleOf(VerbOf(action));
  object.name = std::move(name);
  object.states = states | kAccessFocusable;
  object.rect = rect;
  object.target = AddTarget(hits, rect, action, std::move(payload));
  return AddReadable(hits, std::move(object));
}

int32_t AddReadableText(HitList& hits, const RectF& rect, std::string text) {
  if (text.empty()) return -1;
  AccessibleObject object;
  object.name = std::move(text);
  object.rect = rect;
  return AddReadable(hits, std::move(object));
}

const ClickTarget* TopmostAt(const HitList& hits, int32_t x, int32_t y) {
  for (auto it = hits.targets.rbegin(); it != hits.targets.rend(); ++it) {
    // The pointer leads into the vector, so a later AddTarget may leave it dangling.
    if (RectContains(it->rect, static_cast<float>(x), static_cast<float>(y))) return &*it;
  }
  return nullptr;
}

// Targets of other actions do not block: one lying on top is passed over and the search goes on
// beneath it.
const ClickTarget* TopmostAt(const HitList& hits, int32_t x, int32_t y,
                             std::initializer_list<ClickAction> actions) {
  for (auto it = hits.targets.rbegin(); it != hits.targets.rend(); ++it) {
    if (RectContains(it->rect, static_cast<float>(x), static_cast<float>(y)) && std::find(actions.begin(), actions.end(), it->action) != actions.end()) {
      return &*it;
    }
  }
  return nullptr;
}
