#include "gfx/hit_list.h"

#include <algorithm>
#include <utility>

int32_t AddTarget(HitList& hits, const RectF& rect, ClickAction action, std::string payload) {
  hits.targets.push_back(ClickTarget{rect, action, std::move(payload)});
  return static_cast<int32_t>(hits.targets.size()) - 1;
}

int32_t AddReadable(HitList& hits, AccessibleObject object) {
  hits.reading.objects.push_back(std::move(object));
  return static_cast<int32_t>(hits.reading.objects.size()) - 1;
}

const ClickTarget* TopmostAt(const HitList& hits, int32_t x, int32_t y) {
  for (auto it = hits.targets.rbegin(); it != hits.targets.rend(); ++it) {
    if (RectContains(it->rect, static_cast<float>(x), static_cast<float>(y))) return &*it;
  }
  return nullptr;
}

const ClickTarget* TopmostAt(const HitList& hits, int32_t x, int32_t y,
                             std::initializer_list<ClickAction> actions) {
  for (auto it = hits.targets.rbegin(); it != hits.targets.rend(); ++it) {
    if (RectContains(it->rect, static_cast<float>(x), static_cast<float>(y)) && std::find(actions.begin(), actions.end(), it->action) != actions.end()) {
      return &*it;
    }
  }
  return nullptr;
}
