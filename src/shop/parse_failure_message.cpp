/*
 * Builds the text shown for an unparsable reply, cutting the body first by bytes at a character
 * boundary and then by the UTF-16 units left beside the fixed text.
 */
#include "shop/parse_failure_message.h"

#include "base/utf8.h"

namespace {
constexpr char kParseFailureHead[] =
    "JSON 解析失败\n\n━━━━━━━━━━━━━━━━━━━━━━\n📄 服务器返回内容：\n━━━━━━━━━━━━━━━━━━━━━━\n\n";
constexpr char kParseFailureTail[] =
    "\n\n━━━━━━━━━━━━━━━━━━━━━━\n💡 可能的原因：\n━━━━━━━━━━━━━━━━━━━━━━\n\n"
    "1. 服务器返回了 HTML 而不是 JSON\n2. API 接口返回了错误页面\n3. 数据格式不正确\n\n"
    "请检查后台 API 接口是否正常";
}  // namespace

std::string ParseFailureMessage(std::string_view body) {
  std::string excerpt = SanitizeUtf8(body.substr(0, Utf8PrefixLength(body, kParseFailureExcerptBytes)));
  std::string dots = body.size() > kParseFailureExcerptBytes ? "..." : "";
  size_t fixed_units = Utf16Length(kParseFailureHead) + Utf16Length(dots) + Utf16Length(kParseFailureTail);
  // Comparing first keeps the unsigned subtraction from wrapping; with no room left the excerpt
  // becomes empty.
  size_t budget = kParseFailureMessageUnits - 1 > fixed_units ? kParseFailureMessageUnits - 1 - fixed_units : 0;
  excerpt = TruncateToUtf16Units(excerpt, budget);
  return kParseFailureHead + excerpt + dots + kParseFailureTail;
}
