#pragma once
// The system caret of the main window, kept invisible exactly over the caret the program draws
// in the focused field (CaretNow), so that a magnifier follows typing and a reader finds the
// caret (GetGUIThreadInfo, OBJID_CARET). It is never shown: what the buyer sees is unchanged.

#include <windows.h>

// After each frame and when the window gains the keyboard focus: the caret is made, moved or
// destroyed to match the field with the focus. While the window does not have the keyboard
// focus there is none.
void KeepSystemCaret(HWND window);

// The window lost the keyboard focus or was deactivated: no caret.
void DropSystemCaret();
