#pragma once
// Redirects from the shop, followed the way WinHTTP's default policy follows them: 301, 302,
// 303, 307 and 308 with a Location, at most kMaxRedirects in a row, never from https to http
// (the reply that asks for it is handed over as it is). The exchange sequence asks here, with
// WinHTTP's own following off, so that the rule is one and the same on every system.

#include <cstdint>
#include <optional>
#include <string_view>

#include "net/http_transport.h"

inline constexpr int kMaxRedirects = 10;

// The exchange that the reply `status` with header `location` leads to, or none when the reply
// is the answer. 301, 302 and 303 turn a POST into a GET without body (as browsers and WinHTTP
// do); 307 and 308 send the same request again. The Location may be a whole address, one
// without its scheme ("//host/path"), an absolute path or a path relative to the request's.
std::optional<HttpExchange> FollowRedirect(const HttpExchange& sent, int32_t status,
                                           std::string_view location);
