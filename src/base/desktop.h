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
  void* owner = nullptr;  // the window the box belongs to (HWND, opaque here); null: none
};

// What asking the shell to open a link gave: opened, or the shell's error code.
struct OpenUrlResult {
  bool opened = false;
  int32_t error_code = 0;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual uint32_t TickMs() = 0;          // the system's millisecond tick count
  virtual void SleepMs(uint32_t ms) = 0;  // blocks the calling thread
  virtual MessageAnswer ShowMessageBox(const MessageBoxRequest& request) = 0;
  // The clipboard's text as UTF-8 (Unicode text preferred, else the ANSI text); empty when the
  // clipboard holds no text or cannot be opened.
  virtual std::string GetClipboardText() = 0;
  // Replaces the clipboard's content with the UTF-8 text as Unicode text; false when the
  // clipboard cannot be opened or the memory for the text cannot be had.
  virtual bool SetClipboardText(const std::string& text) = 0;
  // Hands the UTF-8 address to the shell's "open" verb (the default browser for a web address).
  virtual OpenUrlResult OpenUrl(const std::string& url) = 0;
  // Destroys the main window (HWND, opaque here; null: nothing), which ends the program's
  // message loop. The window's own destruction runs before this returns.
  virtual void DestroyMainWindow(void* window) = 0;
};
