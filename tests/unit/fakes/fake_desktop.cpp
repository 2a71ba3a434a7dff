#include "fakes/fake_desktop.h"

void FakeDesktop::SleepMs(uint32_t ms) {
  sleeps.push_back(ms);
  now += ms;
  if (on_sleep) on_sleep(now);
}

MessageAnswer FakeDesktop::ShowMessageBox(const MessageBoxRequest& request) {
  boxes.push_back(request);
  if (!answers.empty()) {
    MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  return request.buttons == MessageButtons::kRetryCancel ? MessageAnswer::kCancel : MessageAnswer::kOk;
}
