#pragma once
// What the click handler and the page-flow steps reach: the session, the shop's task context,
// the desktop services and, while a render context exists, the widget state and the clickable
// targets of the last frame. The main window builds one for each message, since a device loss
// may replace the render context between two (the layout preview keeps its own); everything here
// runs on the user interface thread.

class Desktop;
struct PageHits;
struct SessionState;
struct ShopContext;
struct WidgetState;

struct UiContext {
  SessionState* session = nullptr;
  ShopContext* shop = nullptr;     // lives for the whole process: its tasks keep a pointer to it
  Desktop* desktop = nullptr;      // message boxes, clipboard, links
  // Both belong to the render context, which the message loop of a message box may replace:
  // neither is used after a call that can show one.
  WidgetState* widgets = nullptr;  // null while there is no render context (device lost)
  const PageHits* hits = nullptr;  // the last frame's targets; null with the widgets
};
