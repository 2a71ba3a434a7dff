#pragma once
// A Desktop with a fake clock: TickMs reads it, SleepMs advances it and returns at once.
// Message boxes take scripted answers and are recorded. Single-threaded use (the user
// interface thread's view of the desktop).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/desktop.h"

class FakeDesktop : public Desktop {
 public:
  uint32_t now = 0;                            // the fake tick
  std::vector<uint32_t> sleeps;                // every SleepMs argument, in order
  std::vector<MessageBoxRequest> boxes;        // every message box shown, in order
  std::deque<MessageAnswer> answers;           // next answers; when empty see below
  std::function<void(uint32_t now)> on_sleep;  // runs after each sleep with the new tick
  // Runs while each message box is up, as the window's messages would in the box's own
  // message loop.
  std::function<void()> on_message_box;
  std::string clipboard;                       // the clipboard's text
  bool clipboard_busy = false;                 // the clipboard cannot be opened
  std::vector<std::string> clipboard_writes;   // every SetClipboardText argument, also refused ones
  std::vector<std::string> opened_urls;        // every OpenUrl argument, in order
  OpenUrlResult open_result{true, 42};         // what OpenUrl answers
  std::vector<void*> destroyed_windows;        // every DestroyMainWindow argument, in order

  uint32_t TickMs() override { return now; }
  void SleepMs(uint32_t ms) override;
  // The next scripted answer; without one kOk for an OK box and kCancel for Retry/Cancel,
  // so that an unscripted retry loop ends.
  MessageAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  // `clipboard`, or nothing while `clipboard_busy`.
  std::string GetClipboardText() override;
  // Records the text; unless `clipboard_busy`, it becomes `clipboard`.
  bool SetClipboardText(const std::string& text) override;
  // Records the address and answers `open_result`.
  OpenUrlResult OpenUrl(const std::string& url) override;
  // Records the window.
  void DestroyMainWindow(void* window) override { destroyed_windows.push_back(window); }
};
