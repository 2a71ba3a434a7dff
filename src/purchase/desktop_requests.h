#pragma once
// What the click actions ask of the desktop besides links: text on the clipboard and a message
// box on the main window.

#include <string>

#include "purchase/ui_context.h"

class Desktop;

// Puts the text on the clipboard; false for an empty text or when the clipboard refused it.
bool CopyToClipboard(Desktop& desktop, const std::string& text);

// The message boxes of the click actions belong to the main window.
void ShowNotice(UiContext& ui, const std::string& text, bool warning);
