#pragma once
// The main window as a screen reader sees it: an IAccessible over the objects of the last frame
// drawn (MSAA, which every Windows screen reader reads and Windows bridges to UI Automation).
// Child ids are object indexes + 1, the same in every object handed out; each call reads the
// tree as it is at that moment, so an id past the end of the tree is refused, and an id kept
// from an earlier tree names the object at that index now (the events of a change tell a
// reader to ask again).
// Calls arrive on the window's thread only: other processes' calls are marshalled there by COM.

#include <windows.h>

#include <string>

// WM_GETOBJECT: the client area's object for OBJID_CLIENT, the system's answer otherwise.
LRESULT AnswerGetObject(HWND window, WPARAM wparam, LPARAM lparam);

// WM_GETOBJECT of an open list's popup window: for OBJID_CLIENT, a list whose children are the
// rows of dropdown `dropdown_id` from the main window's tree (the same objects, the same child
// ids and default actions), located on the popup's own client area; the system's answer otherwise.
LRESULT AnswerListGetObject(HWND popup, HWND main, const std::string& dropdown_id, WPARAM wparam, LPARAM lparam);
