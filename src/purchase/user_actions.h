#pragma once
// The small actions that several places share: the transient toast message, copying text to
// the clipboard and opening a link in the browser.

#include <string>

#include "purchase/ui_context.h"
#include "session/session_state.h"

class Desktop;

inline constexpr uint32_t kToastDurationMs = 1500;
inline constexpr const char* kNetworkErrorToast = "网络错误，请稍后再试";

// Shows `text` as the toast message from `now` for kToastDurationMs; a new toast replaces the
// old one at once.
void ShowToast(SessionState& session, const std::string& text, Tick now);

// Puts the text on the clipboard; false for an empty text or when the clipboard refused it.
bool CopyToClipboard(Desktop& desktop, const std::string& text);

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

// The message boxes of the click actions belong to the main window.
void ShowNotice(UiContext& ui, const std::string& text, bool warning);
