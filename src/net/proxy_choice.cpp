#include "net/proxy_choice.h"

#include <cctype>
#include <exception>
#include <future>
#include <mutex>
#include <vector>

#include "net/url_parts.h"

namespace {

bool IsProxyListSeparator(char c) {
  return c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The entries are views into `list`, whose characters must outlive them. Runs of separators yield
// no empty entries.
std::vector<std::string_view> ProxyListEntries(std::string_view list) {
  std::vector<std::string_view> entries;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && IsProxyListSeparator(list[i])) ++i;
    const size_t start = i;
    while (i < list.size() && !IsProxyListSeparator(list[i])) ++i;
    if (i > start) entries.push_back(list.substr(start, i - start));
  }
  return entries;
}

bool ProxyNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// "*" stands for any run of characters, case aside.
bool WildcardMatches(std::string_view pattern, std::string_view text) {
  // `star` is the last "*" seen and `resume` the text position up to which it reaches. On a
  // mismatch that star takes in one more character and matching restarts behind it: "*ab" on "aab"
  // fails at the second "a", restarts there and matches.
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                         std::tolower(static_cast<unsigned char>(text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A named proxy and its bypass list applied to one address.
ProxyChoice NamedProxyFor(std::string_view proxy_list, std::string_view bypass, const UrlPieces& url) {
  ProxyChoice choice;
  choice.server = ProxyServerFor(proxy_list, url.scheme == "https");
  // A list without a server for the scheme also means a direct connection, as "http=a:80" does for
  // an https address.
  choice.route =
      choice.server.empty() || HostBypassesProxy(bypass, url.host) ? ProxyRoute::kDirect : ProxyRoute::kNamed;
  if (choice.route == ProxyRoute::kDirect) choice.server.clear();
  return choice;
}

}  // namespace

std::string ProxyServerFor(std::string_view proxy_list, bool secure) {
  const std::string_view wanted = secure ? "https" : "http";
  std::string_view any;
  for (std::string_view entry : ProxyListEntries(proxy_list)) {
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      // The first entry without a scheme is only a fallback; one for the wanted scheme wins
      // wherever it stands. "p:80;https=q:81" gives q:81 when secure and p:80 otherwise.
      if (any.empty()) any = entry;
    } else if (ProxyNameEquals(entry.substr(0, equals), wanted) && equals + 1 < entry.size()) {
      any = entry.substr(equals + 1);
      break;
    }
  }
  // The server is named by host and port; a scheme written before it says nothing more.
  if (any.size() > 7 && ProxyNameEquals(any.substr(0, 7), "http://")) any.remove_prefix(7);
  while (!any.empty() && any.back() == '/') any.remove_suffix(1);
  return std::string(any);
}

bool HostBypassesProxy(std::string_view bypass_list, std::string_view host) {
  for (std::string_view entry : ProxyListEntries(bypass_list)) {
    if (ProxyNameEquals(entry, "<local>")) {
      // "<local>" covers host names without a dot.
      if (host.find('.') == std::string_view::npos) return true;
    } else if (WildcardMatches(entry, host)) {
      return true;
    }
  }
  return false;
}

ProxyChoice ChooseProxy(const UserProxySettings& user, std::string_view url) {
  ProxyChoice choice;  // the machine's setting
  UrlPieces pieces;
  if (!user.read || !SplitHttpUrl(url, &pieces)) return choice;
  // Automatic settings come before a named proxy, which is not looked at here even when both are
  // set.
  if (user.auto_detect || !user.auto_config_url.empty()) {
    choice.route = ProxyRoute::kAutomatic;
    choice.script_url = user.auto_config_url;
    choice.auto_detect = user.auto_detect;
    return choice;
  }
  // No proxy named leaves the choice to the machine's setting, not to a direct connection.
  if (user.proxy.empty()) return choice;
  return NamedProxyFor(user.proxy, user.bypass, pieces);
}

ProxyChoice ChooseAfterAutomatic(const UserProxySettings& user, const AutomaticProxyResult& result,
                                 std::string_view url) {
  UrlPieces pieces;
  if (!SplitHttpUrl(url, &pieces)) return ProxyChoice{};
  if (result.found) return NamedProxyFor(result.proxy, result.bypass, pieces);
  // Both automatic settings are cleared on a copy, as ChooseProxy would otherwise answer
  // kAutomatic again instead of reaching the named proxy.
  UserProxySettings named = user;
  named.auto_detect = false;
  named.auto_config_url.clear();
  return ChooseProxy(named, url);
}

AutomaticProxyResult AutomaticProxyCache::Get(std::string_view url, const Lookup& lookup) {
  UrlPieces pieces;
  if (!SplitHttpUrl(url, &pieces)) return AutomaticProxyResult{};
  const std::string key = pieces.scheme + "://" + pieces.authority;
  std::shared_future<AutomaticProxyResult> asked_before;
  std::promise<AutomaticProxyResult> answer;
  {
    std::lock_guard<std::mutex> hold(lock_);
    const auto kept = answers_.find(key);
    if (kept != answers_.end()) {
      asked_before = kept->second;
    } else if (failed_) {
      return AutomaticProxyResult{};
    } else {
      answers_.emplace(key, answer.get_future().share());
    }
  }
  if (asked_before.valid()) return asked_before.get();
  AutomaticProxyResult result;
  try {
    result = lookup();
  } catch (...) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      answers_.erase(key);
    }
    answer.set_exception(std::current_exception());
    throw;
  }
  if (!result.found) {
    std::lock_guard<std::mutex> hold(lock_);
    failed_ = true;
  }
  answer.set_value(result);
  return result;
}
