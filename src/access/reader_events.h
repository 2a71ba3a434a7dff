#pragma once
// What a screen reader is told after a frame: the changes between the objects of the frame
// before and those of the new one, each object known by its reader id (gfx/reader_ids.h). The
// window raises one system event for each.

#include <cstdint>
#include <vector>

#include "frame/page_hits.h"
#include "gfx/accessible.h"
#include "gfx/reader_ids.h"

enum class ReaderEventKind {
  kFocus,        // the keyboard focus moved to the object
  kValueChange,  // the object's value changed (the phone typed, a version chosen)
  kNameChange,   // the object's name changed (a text, the QR code's channel)
  kStateChange,  // checked, selected, expanded or collapsed changed
  kShow,         // the object appeared: a dialog, an alert, a list's rows; the window: a new page
  kHide,         // the object went (it is in the frame before only); the window: the page went
  kAlert,        // an alert appeared
};

struct ReaderEvent {
  ReaderEventKind kind = ReaderEventKind::kShow;
  // The object's reader id; kWindowReaderId: the window itself.
  int32_t object = kWindowReaderId;
};

// The events from `before` to `after`, in the order they are to be raised: hides, shows, alerts,
// name, value and state changes, and the focus last. An object of `after` is the same as one of
// `before` when their reader ids match.
// `new_page`: the frames show different pages (or `before` is the first): one hide and one show
// of the window, and the focus, rather than a change per object.
std::vector<ReaderEvent> ReaderEventsBetween(const AccessibleTree& before, const AccessibleTree& after,
                                             bool new_page);

// The frame a reader was last told about; nothing before the first.
struct ToldReading {
  bool told = false;
  Page page = Page::kHome;
  AccessibleTree tree;
};

// What to tell a reader after a frame has been drawn: the events from the frame last told to
// `frame` (ReaderEventsBetween, a new page when the page differs or nothing was told yet), which
// then becomes the frame told. A frame that reads as the one told says nothing.
std::vector<ReaderEvent> ReaderEventsAfterFrame(ToldReading& told, const PageHits& frame);
