/*
 * Records what the code under test asks of the desktop and answers from fields that the test sets.
 */
#include "fakes/fake_desktop.h"

void FakeDesktop::SleepMs(uint32_t ms) {
  sleeps.push_back(ms);
  now += ms;
  // The clock has already moved on when the callback runs.
  if (on_sleep) on_sleep(now);
}

MessageAnswer FakeDesktop::ShowMessageBox(const MessageBoxRequest& request) {
  boxes.push_back(request);
  if (on_message_box) on_message_box();
  if (!answers.empty()) {
    // Copied first, because pop_front destroys the element that front refers to.
    MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  return request.buttons == MessageButtons::kRetryCancel ? MessageAnswer::kCancel : MessageAnswer::kOk;
}

std::string FakeDesktop::GetClipboardText() { return clipboard_busy ? std::string() : clipboard; }

bool FakeDesktop::SetClipboardText(const std::string& text) {
  clipboard_writes.push_back(text);
  if (clipboard_busy) return false;
  clipboard = text;
  return true;
}

OpenUrlResult FakeDesktop::OpenUrl(const std::string& url) {
  opened_urls.push_back(url);
  return open_result;
}
