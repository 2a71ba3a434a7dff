/*
 * Turns the difference between two drawn frames into system events on the window's client area.
 * RaiseReaderEvents compares the given frame with the stored one, replaces the stored one, then
 * sends the events in the order the comparison returned them. RaiseFocusRegained works from its
 * arguments alone and leaves the stored frame as it was.
 */
#include "platform/win32/reader_notifications.h"

#include <vector>

#include "access/reader_events.h"
#include "ui/page_hits.h"

namespace {

// The frame the next one is compared with; nothing before the first.
struct LastReading {
  bool drawn = false;
  Page page = Page::kHome;
  AccessibleTree tree;
};

LastReading& Last() {
  static LastReading* last = new LastReading;
  return *last;
}

DWORD SystemEvent(ReaderEventKind kind) {
  switch (kind) {
    case ReaderEventKind::kFocus: return EVENT_OBJECT_FOCUS;
    case ReaderEventKind::kValueChange: return EVENT_OBJECT_VALUECHANGE;
    case ReaderEventKind::kNameChange: return EVENT_OBJECT_NAMECHANGE;
    case ReaderEventKind::kStateChange: return EVENT_OBJECT_STATECHANGE;
    case ReaderEventKind::kShow: return EVENT_OBJECT_SHOW;
    case ReaderEventKind::kHide: return EVENT_OBJECT_HIDE;
    case ReaderEventKind::kAlert: return EVENT_SYSTEM_ALERT;
  }
  return EVENT_OBJECT_SHOW;
}

}  // namespace

void RaiseReaderEvents(HWND window, const PageHits& frame) {
  LastReading& last = Last();
  // The first frame counts as a new page too, as there is nothing drawn to compare it with.
  const bool new_page = !last.drawn || last.page != frame.page;
  const std::vector<ReaderEvent> events = ReaderEventsBetween(last.tree, frame.reading, new_page);
  last.drawn = true;
  last.page = frame.page;
  last.tree = frame.reading;
  for (const ReaderEvent& event : events) {
    // CHILDID_SELF is 0, so indexes shift up by one: object 0 is child 1, and a negative index
    // stands for the client area itself.
    const LONG child = event.object < 0 ? CHILDID_SELF : event.object + 1;
    NotifyWinEvent(SystemEvent(event.kind), window, OBJID_CLIENT, child);
  }
}

void RaiseFocusRegained(HWND window, const PageHits& frame) {
  const int32_t focused = FocusedObject(frame.reading);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, focused < 0 ? CHILDID_SELF : focused + 1);
}
