/*
 * Converts between UTF-8 and UTF-16: towards wide through the core's Utf8ToUtf16, back through
 * WideCharToMultiByte. The strict form checks the text first and then shares the lenient path.
 */
#include "platform/win32/text_conversion.h"

#include <windows.h>

#include <climits>

#include "base/utf8.h"

std::wstring Utf8ToWide(std::string_view text, std::vector<uint32_t>* unit_at_byte) {
  const std::u16string units = Utf8ToUtf16(text, unit_at_byte);
  return std::wstring(units.begin(), units.end());  // wchar_t holds one UTF-16 unit on Windows
}

bool Utf8ToWideStrict(std::string_view text, std::wstring* out) {
  if (!IsWellFormedUtf8(text)) {
    out->clear();
    return false;
  }
  *out = Utf8ToWide(text);
  return true;
}

std::string WideToUtf8(const std::wstring& text) {
  // The call below takes its length as an int and fails on 0, so both cases end here.
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return std::string();
  const int in_len = static_cast<int>(text.size());
  // Without a buffer the call only measures: one unit U+00E9 gives 2 bytes.
  const int out_len = WideCharToMultiByte(CP_UTF8, 0, text.data(), in_len, nullptr, 0, nullptr, nullptr);
  if (out_len <= 0) return std::string();
  std::string out(static_cast<size_t>(out_len), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, text.data(), in_len, &out[0], out_len, nullptr, nullptr) != out_len) {
    return std::string();
  }
  return out;
}
