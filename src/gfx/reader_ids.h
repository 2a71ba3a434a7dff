#pragma once
// Who each object a screen reader reads is, from frame to frame. A reader keeps a child id and
// asks about it later, when the tree may have changed: the id must name the object itself, not
// the place it had, so that a reader holding the buy button still reaches it after a list opened
// above it, and one holding a toast that ended is refused rather than handed whatever lies there
// now.
//
// An object is what recorded it (its block's key, the dialog, the toast message), its role and
// its place among that owner's objects of that role (a list row's option, a table's row): things
// a frame knows without looking at the frame before. The table hands a new id to a key on first
// sight and keeps it while every frame records that key; a key a frame does not record is gone,
// and its id is never handed out again. Ids count up from 1, so they stay positive 32-bit values
// apart from the id of the window itself (0).

#include <compare>
#include <cstdint>
#include <map>
#include <string>

#include "gfx/accessible.h"

inline constexpr int32_t kWindowReaderId = 0;  // the window itself: no object of the tree

struct ReadableKey {
  std::string owner;
  AccessRole role = AccessRole::kStaticText;
  int32_t part = 0;  // its place among the owner's objects of that role, in drawing order

  friend auto operator<=>(const ReadableKey&, const ReadableKey&) = default;
};

struct ReaderIds {
  // The page whose objects are known: objects of another page are others, whatever their keys.
  int32_t page = -1;
  std::map<ReadableKey, int32_t> live;  // the keys of the last frame and their ids
  int32_t next = 1;                     // the id the next new key gets
};

// Gives every object of the finished `tree` of a frame of `page` its id (`AccessibleObject::id`)
// and forgets the keys it no longer has.
void AssignReaderIds(ReaderIds& ids, AccessibleTree& tree, int32_t page);
