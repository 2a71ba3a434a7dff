#include "purchase/toast.h"

void ShowToast(SessionState& session, const std::string& text, Tick now) {
  session.toast_message = text;
  session.toast_message_until = now + kToastDurationMs;
}
