#include "platform/win32/win32_desktop.h"

#include <windows.h>

#include "platform/win32/text_conversion.h"

uint32_t Win32Desktop::TickMs() { return GetTickCount(); }

void Win32Desktop::SleepMs(uint32_t ms) { Sleep(ms); }

MessageAnswer Win32Desktop::ShowMessageBox(const MessageBoxRequest& request) {
  UINT flags = request.buttons == MessageButtons::kRetryCancel ? MB_RETRYCANCEL : MB_OK;
  switch (request.icon) {
    case MessageIcon::kInformation:
      flags |= MB_ICONINFORMATION;
      break;
    case MessageIcon::kWarning:
      flags |= MB_ICONWARNING;
      break;
    case MessageIcon::kError:
      flags |= MB_ICONERROR;
      break;
    case MessageIcon::kNone:
      break;
  }
  if (request.set_foreground) flags |= MB_SETFOREGROUND;
  const std::wstring text = Utf8ToWide(request.text);
  const std::wstring caption = Utf8ToWide(request.caption);
  switch (MessageBoxW(nullptr, text.c_str(), caption.c_str(), flags)) {
    case IDOK:
      return MessageAnswer::kOk;
    case IDRETRY:
      return MessageAnswer::kRetry;
    default:
      // Cancel, a closed box, or a box that could not be shown: never taken as "try again".
      return MessageAnswer::kCancel;
  }
}
