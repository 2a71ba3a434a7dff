#include "platform/win32/text_conversion.h"

#include <windows.h>

#include <climits>

namespace {

std::wstring Convert(const std::string& text, DWORD flags) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return std::wstring();
  const int in_len = static_cast<int>(text.size());
  const int out_len = MultiByteToWideChar(CP_UTF8, flags, text.data(), in_len, nullptr, 0);
  if (out_len <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(out_len), L'\0');
  if (MultiByteToWideChar(CP_UTF8, flags, text.data(), in_len, &out[0], out_len) != out_len) {
    return std::wstring();
  }
  return out;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) { return Convert(text, 0); }

bool Utf8ToWideStrict(const std::string& text, std::wstring* out) {
  *out = Convert(text, MB_ERR_INVALID_CHARS);
  return !out->empty() || text.empty();
}

std::string WideToUtf8(const std::wstring& text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return std::string();
  const int in_len = static_cast<int>(text.size());
  const int out_len = WideCharToMultiByte(CP_UTF8, 0, text.data(), in_len, nullptr, 0, nullptr, nullptr);
  if (out_len <= 0) return std::string();
  std::string out(static_cast<size_t>(out_len), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, text.data(), in_len, &out[0], out_len, nullptr, nullptr) != out_len) {
    return std::string();
  }
  return out;
}
