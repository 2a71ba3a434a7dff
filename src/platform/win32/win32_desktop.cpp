/*
 * Carries out the core's desktop requests with Win32 calls: clock, message box, clipboard, browser
 * and closing the main window. Text is UTF-8 on the callers' side and is converted around the
 * system calls. The class holds no state of its own; each clipboard method opens and closes the
 * clipboard within one call, and returns an empty string or false when it cannot be opened.
 */
#include "platform/win32/win32_desktop.h"

#include <windows.h>

#include <shellapi.h>

#include <cstring>

#include "platform/win32/main_window.h"
#include "platform/win32/text_conversion.h"

// The count wraps to 0 after about 49.7 days, so compare two ticks by unsigned subtraction: 5 -
// 0xFFFFFFFB is 10.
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
  switch (MessageBoxW(static_cast<HWND>(request.owner), text.c_str(), caption.c_str(), flags)) {
    case IDOK:
      return MessageAnswer::kOk;
    case IDRETRY:
      return MessageAnswer::kRetry;
    default:
      // Cancel, a closed box, or a box that could not be shown: never taken as "try again".
      return MessageAnswer::kCancel;
  }
}

namespace {

// The clipboard's data need not end in a zero: never read past the memory block.
std::wstring ReadUnicodeText(HANDLE data) {
  const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (!text) return std::wstring();
  // GlobalSize counts bytes, and the block may be larger than its text: 10 bytes allow at most 5
  // units.
  const size_t limit = GlobalSize(data) / sizeof(wchar_t);
  size_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  std::wstring result(text, length);
  GlobalUnlock(data);
  return result;
}

std::wstring ReadAnsiText(HANDLE data) {
  const char* text = static_cast<const char*>(GlobalLock(data));
  if (!text) return std::wstring();
  const size_t limit = GlobalSize(data);
  size_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  std::wstring result;
  // MultiByteToWideChar takes an int length and fails on 0; a length outside the range leaves the
  // result empty.
  if (length > 0 && length < 0x7FFFFFFF) {
    const int count = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (count > 0) {
      result.resize(static_cast<size_t>(count));
      MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), &result[0], count);
    }
  }
  GlobalUnlock(data);
  return result;
}

}  // namespace

std::string Win32Desktop::GetClipboardText() {
  if (!OpenClipboard(nullptr)) return std::string();
  std::wstring text;
  // Unicode text is preferred, as the ANSI form may have lost characters. Both handles stay the
  // clipboard's: the text is copied out before CloseClipboard, and nothing here frees them.
  if (HANDLE unicode = GetClipboardData(CF_UNICODETEXT)) {
    text = ReadUnicodeText(unicode);
  } else if (HANDLE ansi = GetClipboardData(CF_TEXT)) {
    text = ReadAnsiText(ansi);
  }
  CloseClipboard();
  return WideToUtf8(text);
}

bool Win32Desktop::SetClipboardText(const std::string& text) {
  const std::wstring wide = Utf8ToWide(text);
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // The terminating zero is part of the data: "ab" takes (2 + 1) * 2 = 6 bytes.
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  // SetClipboardData needs movable memory, hence the lock around the copy.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) {
    CloseClipboard();
    return false;
  }
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    CloseClipboard();
    return false;
  }
  std::memcpy(target, wide.c_str(), bytes);
  GlobalUnlock(memory);
  // On success the clipboard owns the memory; on failure it is still ours to free.
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!placed) GlobalFree(memory);
  CloseClipboard();
  return placed;
}

OpenUrlResult Win32Desktop::OpenUrl(const std::string& url) {
  // The wide call, so that an address with non-ASCII characters reaches the browser intact.
  const std::wstring wide = Utf8ToWide(url);
  const INT_PTR result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  OpenUrlResult outcome;
  // ShellExecuteW reports success by a value above 32; 2, for a file not found, gives `opened`
  // false and `error_code` 2.
  outcome.opened = result > 32;
  outcome.error_code = static_cast<int32_t>(result);
  return outcome;
}

void Win32Desktop::DestroyMainWindow(void* window) {
  if (window) DestroyMainWindowAtOnce(static_cast<HWND>(window));
}
