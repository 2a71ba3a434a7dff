#pragma once
// The desktop services the core asks for, on Windows.

#include "base/desktop.h"

class Win32Desktop final : public Desktop {
 public:
  uint32_t TickMs() override;
  void SleepMs(uint32_t ms) override;
  MessageAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::string GetClipboardText() override;
  bool SetClipboardText(const std::string& text) override;
  OpenUrlResult OpenUrl(const std::string& url) override;
  void DestroyMainWindow(void* window) override;
};
