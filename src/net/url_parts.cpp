/*
 * Cuts an address from left to right into its pieces and refuses it at the first one that does not
 * fit. The output is written only after the last check, so a refused address leaves the caller's
 * pieces as they were.
 */
#include "net/url_parts.h"

#include <cctype>

namespace {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool SplitHttpUrl(std::string_view url, UrlPieces* pieces) {
  const size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  const std::string scheme = LowerAscii(url.substr(0, colon));
  if (scheme != "http" && scheme != "https") return false;
  const std::string_view rest = url.substr(colon + 3);
  const size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  // An address with a user name ("user@host") is refused too.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority;
  if (host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    // "[::1]:8080" gives "::1"; the colons inside the brackets must not be read as the start of a
    // port.
    host = host.substr(1, close - 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) return false;
  pieces->scheme = scheme;
  pieces->authority = std::string(authority);
  pieces->host = LowerAscii(host);
  std::string_view path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  path = path.substr(0, path.find('#'));
  pieces->path = path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
  return true;
}
