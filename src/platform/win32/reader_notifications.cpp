#include "platform/win32/reader_notifications.h"

#include <vector>

#include "access/reader_events.h"
#include "frame/page_hits.h"

namespace {

// The frame the next one is compared with.
ToldReading& Told() {
  static ToldReading* told = new ToldReading;
  return *told;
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
  for (const ReaderEvent& event : ReaderEventsAfterFrame(Told(), frame)) {
    // A reader id is the child id; the window's own is CHILDID_SELF.
    const LONG child = event.object == kWindowReaderId ? CHILDID_SELF : static_cast<LONG>(event.object);
    NotifyWinEvent(SystemEvent(event.kind), window, OBJID_CLIENT, child);
  }
}

void RaiseFocusRegained(HWND window, const PageHits& frame) {
  const int32_t focused = FocusedObject(frame.accessible_tree);
  const LONG child = focused < 0 ? CHILDID_SELF : static_cast<LONG>(frame.accessible_tree.objects[focused].id);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, child);
}
