/*
 * Builds the form-encoded POST for the shop endpoint and takes the shared reply envelope apart.
 * Callers encode their values with UrlEncode before joining them, since ShopRequest must leave the
 * separators in the parameters intact.
 */
#include "shop/shop_request.h"

namespace {
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

std::string UrlEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Bytes above 0x7F may be negative as char, and the shift below would then give a negative
    // index. Byte 0xC3 has the halves 12 and 3 and becomes "%C3".
    unsigned char c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

HttpReply ShopRequest(HttpTransport& transport, const std::atomic<bool>& closing, const std::string& origin,
                      const std::string& action, const std::string& parameters, int32_t timeout_s) {
  if (action.empty()) return HttpReply{};
  std::string body = "action=" + action;
  if (!parameters.empty()) body += "&" + parameters;
  return HttpRequest(transport, closing, origin + "/api/shop", true, body,
                     "application/x-www-form-urlencoded", timeout_s);
}

JsonDoc ParseShopReply(const HttpReply& reply) {
  if (!reply.ok || reply.body.empty()) return nullptr;
  return ParseJson(reply.body);
}

bool EnvelopeCodeIsZero(const cJSON* envelope) {
  const cJSON* code = JsonMember(envelope, "code");
  return cJSON_IsNumber(code) && JsonInt(code) == 0;
}

bool EnvelopeRefused(const cJSON* envelope) {
  const cJSON* code = JsonMember(envelope, "code");
  // Not the opposite of EnvelopeCodeIsZero: a missing or non-numeric code makes both false, so a
  // malformed reply counts as neither success nor refusal.
  return cJSON_IsNumber(code) && JsonInt(code) != 0;
}

const cJSON* EnvelopeData(const cJSON* envelope) { return JsonMember(envelope, "data"); }
