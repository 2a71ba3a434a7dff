/*
 * Swaps the images of one icon group in a flat list of resources. A first pass gathers the icon
 * ids named by that group and by the others, a second drops the old group with the icons it alone
 * named, and each new image is then added under a free id while a new directory naming those ids
 * is built.
 */
#include "icon_group.h"

#include <algorithm>
#include <set>

namespace {

constexpr size_t kGroupHeaderSize = 6;
constexpr size_t kGroupEntrySize = 14;

bool IsGroup(const ResourceEntry& e) { return e.type == ResourceName::Id(kResourceTypeGroupIcon); }
bool IsIcon(const ResourceEntry& e) { return e.type == ResourceName::Id(kResourceTypeIcon); }

// Stops after the last whole entry, whatever the count claims: with a count of 5 and 34 bytes of
// data, entries end at 20 and 34, so two ids come back.
std::set<uint16_t> IconIdsOf(const ResourceEntry& group) {
  std::set<uint16_t> ids;
  if (group.data.size() < kGroupHeaderSize) return ids;
  const size_t count = ReadU16(group.data.data(), 4);
  for (size_t i = 0; i < count && kGroupHeaderSize + (i + 1) * kGroupEntrySize <= group.data.size(); ++i) {
    ids.insert(ReadU16(group.data.data(), kGroupHeaderSize + i * kGroupEntrySize + 12));
  }
  return ids;
}

}  // namespace

void ReplaceIconGroup(std::vector<ResourceEntry>& entries, uint16_t group_id,
                      const std::vector<IcoImage>& images, uint16_t language) {
  const ResourceName group_name = ResourceName::Id(group_id);
  std::set<uint16_t> old_ids;
  std::set<uint16_t> shared_ids;  // used by other groups too
  for (const ResourceEntry& e : entries) {
    if (!IsGroup(e)) continue;
    const std::set<uint16_t> ids = IconIdsOf(e);
    (e.name == group_name ? old_ids : shared_ids).insert(ids.begin(), ids.end());
  }
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const ResourceEntry& e) {
                                 if (IsGroup(e)) return e.name == group_name;
                                 // With old ids 1, 2 and 3 and another group also using 3, icons 1
                                 // and 2 go and 3 stays.
                                 return IsIcon(e) && e.name.is_id && old_ids.count(e.name.id) != 0 &&
                                        shared_ids.count(e.name.id) == 0;
                               }),
                entries.end());

  // Gathered after the removal so that freed ids can be used again: if only 3 is still taken,
  // three new images get 1, 2 and 4.
  std::set<uint16_t> taken;
  for (const ResourceEntry& e : entries) {
    if (IsIcon(e) && e.name.is_id) taken.insert(e.name.id);
  }
  ResourceEntry group{ResourceName::Id(kResourceTypeGroupIcon), group_name, language, 0, {}};
  AppendU16(group.data, 0);  // reserved
  AppendU16(group.data, 1);  // icons, not cursors
  AppendU16(group.data, static_cast<uint16_t>(images.size()));
  uint16_t next_id = 1;
  for (const IcoImage& image : images) {
    while (taken.count(next_id) != 0) ++next_id;
    taken.insert(next_id);
    group.data.push_back(image.width);
    group.data.push_back(image.height);
    group.data.push_back(image.color_count);
    group.data.push_back(0);
    AppendU16(group.data, image.planes);
    AppendU16(group.data, image.bit_count);
    AppendU32(group.data, static_cast<uint32_t>(image.data.size()));
    // The id closes the 14-byte entry at offset 12, where IconIdsOf looks for it.
    AppendU16(group.data, next_id);
    entries.push_back(ResourceEntry{ResourceName::Id(kResourceTypeIcon), ResourceName::Id(next_id), language,
                                    0, image.data});
  }
  entries.push_back(std::move(group));
}
