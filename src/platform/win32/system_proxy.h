#pragma once
// The proxy the buyer's system names for an address, read the way browsers on Windows read it:
// the user's Internet settings (WinHttpGetIEProxyConfigForCurrentUser) and, where they ask for
// automatic configuration, WinHttpGetProxyForUrl, tried once per process with a short time-out
// and then kept. The decision itself is the core's (net/proxy_choice.h).

#include <string>

#include "net/proxy_choice.h"

// The route for a request to `url` (UTF-8): never kAutomatic.
ProxyChoice SystemProxyFor(const std::string& url);
