#include "platform/win32/system_proxy.h"

#include <windows.h>

#include <winhttp.h>

#include "platform/win32/text_conversion.h"

namespace {

// How long one automatic lookup may take for each of its steps (finding and fetching the
// script); it runs once per process for each host, and the first request to that host waits
// for it.
constexpr int kAutomaticLookupLimitMs = 5000;

// Takes over a string that WinHTTP allocated: the text is copied out and the block freed, so the
// pointer must not be used afterwards. Null gives an empty string.
std::string TakeGlobalText(LPWSTR text) {
  if (!text) return std::string();
  std::string utf8 = WideToUtf8(text);
  GlobalFree(text);
  return utf8;
}

UserProxySettings ReadUserSettings() {
  UserProxySettings user;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config = {};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return user;
  user.read = true;
  user.auto_detect = config.fAutoDetect != FALSE;
  user.auto_config_url = TakeGlobalText(config.lpszAutoConfigUrl);
  user.proxy = TakeGlobalText(config.lpszProxy);
  user.bypass = TakeGlobalText(config.lpszProxyBypass);
  return user;
}

// A failed lookup leaves `found` false; `found` with an empty proxy means that the lookup
// succeeded without naming one.
AutomaticProxyResult LookUpAutomatically(const ProxyChoice& choice, const std::string& url) {
  AutomaticProxyResult result;
  HINTERNET session = WinHttpOpen(L"Shopfront/1.0", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session) return result;
  WinHttpSetTimeouts(session, kAutomaticLookupLimitMs, kAutomaticLookupLimitMs, kAutomaticLookupLimitMs,
                     kAutomaticLookupLimitMs);
  // `options` keeps a bare pointer into this string, so it has to live until WinHttpGetProxyForUrl
  // returns.
  const std::wstring script = Utf8ToWide(choice.script_url);
  WINHTTP_AUTOPROXY_OPTIONS options = {};
  if (choice.auto_detect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  if (!script.empty()) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = script.c_str();
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info = {};
  if (WinHttpGetProxyForUrl(session, Utf8ToWide(url).c_str(), &options, &info)) {
    result.found = true;
    // Both strings are taken before the access type is looked at, so they are freed even when no
    // proxy is named.
    const std::string proxy = TakeGlobalText(info.lpszProxy);
    const std::string bypass = TakeGlobalText(info.lpszProxyBypass);
    if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
      result.proxy = proxy;
      result.bypass = bypass;
    }
  }
  WinHttpCloseHandle(session);
  return result;
}

AutomaticProxyCache& ProcessAutomaticProxyCache() {
  static AutomaticProxyCache cache;
  return cache;
}

}  // namespace

ProxyChoice SystemProxyFor(const std::string& url) {
  const UserProxySettings user = ReadUserSettings();
  const ProxyChoice choice = ChooseProxy(user, url);
  if (choice.route != ProxyRoute::kAutomatic) return choice;
  const AutomaticProxyResult found =
      ProcessAutomaticProxyCache().Get(url, [&choice, &url] { return LookUpAutomatically(choice, url); });
  return ChooseAfterAutomatic(user, found, url);
}
