#pragma once
// What a screen reader knows of the window from the events it heard after each frame, by the
// objects' reader ids: the objects it read, and where it was told the focus went. Held against a frame's
// tree, it shows a change that no event told.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "access/reader_events.h"
#include "gfx/accessible.h"
#include "gfx/reader_ids.h"

struct ReaderKnowledge {
  std::map<int32_t, AccessibleObject> objects;  // by reader id
  int32_t focus = kWindowReaderId;
  AccessibleTree told;  // the tree the last events were raised against

  // A new page (or the first): everything read anew.
  void ReadAll(const AccessibleTree& tree);
  // The events raised after a frame whose objects are `frame`: the objects hidden are forgotten,
  // those shown read in full, a name, value or state heard of read again, the focus followed.
  void Hear(const std::vector<ReaderEvent>& events, const AccessibleTree& frame);
  // The first thing it reads otherwise than `drawn` shows (names, values, the states a reader is
  // told of, the focus where the frame has one); empty when none.
  std::string DifferenceFrom(const AccessibleTree& drawn) const;
};
