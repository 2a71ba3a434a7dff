#include "gfx/reader_ids.h"

#include <limits>
#include <utility>

namespace {

// 2^31 - 1 appearances would take years of toasts and lists; should they come, the count starts
// again from 1, past every id still held.
bool Holds(const std::map<ReadableKey, int32_t>& keys, int32_t id) {
  for (const auto& entry : keys) {
    if (entry.second == id) return true;
  }
  return false;
}

int32_t TakeId(ReaderIds& ids, const std::map<ReadableKey, int32_t>& given) {
  for (;;) {
    const int32_t id = ids.next;
    ids.next = id == std::numeric_limits<int32_t>::max() ? 1 : id + 1;
    if (!Holds(ids.live, id) && !Holds(given, id)) return id;
  }
}

}  // namespace

void AssignReaderIds(ReaderIds& ids, AccessibleTree& tree, int32_t page) {
  if (ids.page != page) {
    ids.live.clear();
    ids.page = page;
  }
  std::map<ReadableKey, int32_t> now;
  std::map<std::pair<std::string, AccessRole>, int32_t> parts;
  for (AccessibleObject& object : tree.objects) {
    ReadableKey key{object.owner, object.role, parts[{object.owner, object.role}]++};
    const auto known = ids.live.find(key);
    object.id = known != ids.live.end() ? known->second : TakeId(ids, now);
    now.emplace(std::move(key), object.id);
  }
  ids.live = std::move(now);
}
