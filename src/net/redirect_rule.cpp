/*
 * Decides whether a reply sends the request elsewhere and builds the request to send next. The
 * trimmed Location is resolved against the pieces of the sent address, and the result is split
 * again, so a target must pass the same checks as the address it came from. Every refusal returns
 * nothing; no hops are counted here.
 */
#include "net/redirect_rule.h"

#include <string>

#include "net/url_parts.h"

namespace {

bool IsRedirectStatus(int32_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The address `location` names, seen from `base`; empty when it names none.
std::string ResolveLocation(const UrlPieces& base, std::string_view location) {
  if (location.find("://") != std::string_view::npos) return std::string(location);
  if (location.substr(0, 2) == "//") return base.scheme + ":" + std::string(location);
  // From here on `location` must not be empty, since front() is read; FollowRedirect checks that
  // first.
  const std::string origin = base.scheme + "://" + base.authority;
  if (location.front() == '/') return origin + std::string(location);
  if (location.front() == '?')
    return origin + base.path.substr(0, base.path.find('?')) + std::string(location);
  // The query goes first so that a slash inside it is not taken for a folder: "/shop/item?r=a/b"
  // with "pay" gives "/shop/pay".
  const std::string base_path = base.path.substr(0, base.path.find('?'));
  return origin + base_path.substr(0, base_path.rfind('/') + 1) + std::string(location);
}

}  // namespace

std::optional<HttpExchange> FollowRedirect(const HttpExchange& sent, int32_t status,
                                           std::string_view location) {
  location = TrimBlanks(location);
  if (!IsRedirectStatus(status) || location.empty()) return std::nullopt;
  UrlPieces from;
  UrlPieces to;
  if (!SplitHttpUrl(sent.url, &from)) return std::nullopt;
  const std::string target = ResolveLocation(from, location);
  if (!SplitHttpUrl(target, &to)) return std::nullopt;
  if (from.scheme == "https" && to.scheme != "https") return std::nullopt;
  HttpExchange next = sent;
  // Rebuilt from the pieces, so a fragment in the Location is dropped.
  next.url = to.scheme + "://" + to.authority + to.path;
  if (sent.post && status != 307 && status != 308) {
    next.post = false;
    next.body.clear();
    next.content_type.clear();
  }
  return next;
}
