#include "purchase/desktop_requests.h"

#include "base/desktop.h"
#include "session/session_state.h"

bool CopyToClipboard(Desktop& desktop, const std::string& text) {
  if (text.empty()) return false;
  return desktop.SetClipboardText(text);
}

void ShowNotice(UiContext& ui, const std::string& text, bool warning) {
  MessageBoxRequest request;
  request.text = text;
  request.caption = "提示";
  request.icon = warning ? MessageIcon::kWarning : MessageIcon::kInformation;
  request.owner = ui.session->main_window;
  ui.desktop->ShowMessageBox(request);
}
