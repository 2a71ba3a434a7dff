#include "gfx/hit_list.h"

#include <algorithm>
#include <utility>

bool RectHit(const HitRect& rect, int32_t x, int32_t y) {
  return rect.left < rect.right && rect.top < rect.bottom && x >= rect.left && x <= rect.right &&
         y >= rect.top && y <= rect.bottom;
}

HitRect HitRectOfBox(int64_t x, int64_t y, int64_t w, int64_t h) { return HitRect{x, y, x + w, y + h}; }

void AddTarget(HitList& hits, const HitRect& rect, ClickAction action, std::string payload) {
  hits.targets.push_back(ClickTarget{rect, action, std::move(payload)});
}

const ClickTarget* TopmostAt(const HitList& hits, int32_t x, int32_t y,
                             std::initializer_list<ClickAction> actions) {
  for (auto it = hits.targets.rbegin(); it != hits.targets.rend(); ++it) {
    if (RectHit(it->rect, x, y) && std::find(actions.begin(), actions.end(), it->action) != actions.end()) {
      return &*it;
    }
  }
  return nullptr;
}
