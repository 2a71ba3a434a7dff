#pragma once
// What the core needs of the desktop. One Win32 implementation, one test double.

#include <cstdint>
#include <string>

enum class MessageButtons { kOk, kRetryCancel };
enum class MessageIcon { kNone, kInformation, kWarning, kError };
enum class MessageAnswer { kOk, kRetry, kCancel };

struct MessageBoxRequest {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  MessageButtons buttons = MessageButtons::kOk;
  MessageIcon icon = MessageIcon::kNone;
  bool set_foreground = false;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual uint32_t TickMs() = 0;            // the system's millisecond tick count
  virtual void SleepMs(uint32_t ms) = 0;    // blocks the calling thread
  virtual MessageAnswer ShowMessageBox(const MessageBoxRequest& request) = 0;  // no owner
};
