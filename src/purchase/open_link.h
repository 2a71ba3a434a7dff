#pragma once
// Opening a link in the browser, with the way out when the shell cannot: the link goes to the
// clipboard and a message box says so.

#include <string>

#include "purchase/ui_context.h"

// Whether a link may go to the shell: an absolute http:// or https:// address (scheme in any
// letter case, as URLs allow) with a host, and without spaces, control characters or double
// quotes, which no URL contains and which could split the shell's command line. Everything
// else (file:, javascript:, program paths, relative or empty links) could start a program.
bool IsOpenableLink(const std::string& link);

// Opens the link in the default browser. An empty link does nothing. When the shell fails,
// or the link is not one that may go to the shell, the link is copied to the clipboard and a
// message box on the main window tells the buyer to paste it into a browser (with the shell's
// error code when the shell was asked).
void OpenLink(UiContext& ui, const std::string& link);
