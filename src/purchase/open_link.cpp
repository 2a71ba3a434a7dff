#include "purchase/open_link.h"

#include <cstddef>

#include "base/desktop.h"
#include "purchase/desktop_requests.h"

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix, size_t length) {
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

size_t SchemeLength(const std::string& link) {
  if (StartsWithNoCase(link, "http://", 7)) return 7;
  if (StartsWithNoCase(link, "https://", 8)) return 8;
  return 0;
}

}  // namespace

bool IsOpenableLink(const std::string& link) {
  const size_t scheme = SchemeLength(link);
  if (scheme == 0 || scheme >= link.size()) return false;
  const char host_start = link[scheme];
  if (host_start == '/' || host_start == '?' || host_start == '#') return false;
  for (char c : link) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '"') return false;
  }
  return true;
}

void OpenLink(UiContext& ui, const std::string& link) {
  if (link.empty()) return;
  std::string reason;
  if (IsOpenableLink(link)) {
    const OpenUrlResult result = ui.desktop->OpenUrl(link);
    if (result.opened) return;
    reason = "（错误码 " + std::to_string(result.error_code) + "）";
  }
  // A link the shell was not given has no error code to tell.
  CopyToClipboard(*ui.desktop, link);
  ShowNotice(
      ui, "无法自动打开浏览器" + reason + "。\r\n\r\n链接已复制到剪贴板，请手动粘贴到浏览器打开：\r\n" + link,
      false);
}
