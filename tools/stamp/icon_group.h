#pragma once
// Icon groups as the resource compiler writes them: a RT_GROUP_ICON directory whose entries
// name RT_ICON resources by id, one per image.

#include <cstdint>
#include <vector>

#include "picture_kinds.h"
#include "stamp/resource_tree.h"

// Makes icon group `group_id` hold `images`: the icons only it used are removed, the new
// ones take the lowest free icon ids. Other groups and their icons stay as they are.
void ReplaceIconGroup(std::vector<ResourceEntry>& entries, uint16_t group_id,
                      const std::vector<IcoImage>& images, uint16_t language);
