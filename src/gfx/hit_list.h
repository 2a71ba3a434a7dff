#pragma once
// The clickable targets of one frame, recorded by the code that draws them in drawing order, so
// that a click acts on exactly what the buyer saw. The list of the last frame drawn is the one a
// click is tested against. Beside them, what a screen reader reads of the same frame.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfx/accessible.h"
#include "gfx/draw_types.h"
#include "gfx/reader_ids.h"
#include "layout/click_action.h"

struct ClickTarget {
  RectF rect;  // in DIPs, as drawn; hit by RectContains
  ClickAction action = ClickAction::kPlainButton;
  std::string payload;
};

struct HitList {
  std::vector<ClickTarget> targets;  // in drawing order: the last drawn lies on top
  AccessibleTree accessible_tree;    // what a screen reader reads of the frame
  // The object that the objects recorded now lie in (a dialog while its parts are drawn); -1:
  // the window.
  int32_t accessible_parent = -1;
  // What the objects recorded now belong to (a block's key, the dialog, the toast message):
  // part of who each is to a reader.
  std::string accessible_owner;
  // Who the objects are to a reader: kept from frame to frame (and handed on to the context that
  // replaces this one), while the targets and objects are made anew by each.
  ReaderIds reader_ids;
};

// Returns the target's index.
int32_t AddTarget(HitList& hits, const RectF& rect, ClickAction action, std::string payload = {});

// Records an object for the reader, in `accessible_parent` unless it names its parent, owned by
// `accessible_owner`; returns its index.
int32_t AddReadable(HitList& hits, AccessibleObject object);

// Records a target that the reader reads too (a button, an option, a field): its object is
// named `name`, has the role the action's verb gives, takes the keyboard focus and acts by the
// target. Returns the object's index.
int32_t AddReadableTarget(HitList& hits, const RectF& rect, ClickAction action, std::string payload,
                          std::string name, uint32_t states = 0);

// How a reader is shown a control whose default action is `verb`.
AccessRole RoleOf(ActionVerb verb);

// Records a text as drawn, unless it is empty; returns its index or -1.
int32_t AddReadableText(HitList& hits, const RectF& rect, std::string text);

// The topmost target at (x, y), whatever its action; null when none.
const ClickTarget* TopmostAt(const HitList& hits, int32_t x, int32_t y);

// The topmost target at (x, y) whose action is one of `actions`; null when none.
const ClickTarget* TopmostAt(const HitList& hits, int32_t x, int32_t y,
                             std::initializer_list<ClickAction> actions);
