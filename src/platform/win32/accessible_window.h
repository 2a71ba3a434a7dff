#pragma once
// The main window as a screen reader sees it: an IAccessible over the objects of the last frame
// drawn (MSAA, which every Windows screen reader reads and Windows bridges to UI Automation).
// Child ids are the objects' reader ids (gfx/reader_ids.h), the same in every object handed out
// and in the events; each call reads the tree as it is at that moment, so an id kept from an
// earlier frame still names its object wherever it lies now, and the id of an object that has
// gone is refused (E_INVALIDARG).
// Calls arrive on the window's thread only: other processes' calls are marshalled there by COM.

#include <windows.h>

#include <string>

// WM_GETOBJECT: the client area's object for OBJID_CLIENT, the system's answer otherwise.
LRESULT AnswerGetObject(HWND window, WPARAM wparam, LPARAM lparam);

// WM_GETOBJECT of an open list's popup window: for OBJID_CLIENT, a list whose children are the
// rows of dropdown `dropdown_id` from the main window's tree (the same objects, the same child
// ids and default actions), located on the popup's own client area; the system's answer otherwise.
LRESULT AnswerListGetObject(HWND popup, HWND main, const std::string& dropdown_id, WPARAM wparam, LPARAM lparam);
