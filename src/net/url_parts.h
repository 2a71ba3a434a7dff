#pragma once
// The pieces of an absolute http or https address that the network rules look at.

#include <string>
#include <string_view>

struct UrlPieces {
  std::string scheme;     // lower case: "http" or "https"
  std::string authority;  // "host" or "host:port", as written
  std::string host;       // lower case, without the port (and without brackets)
  std::string path;       // from the first "/" on, query included; "/" when none
};

// False for anything but an absolute http or https address with a host.
bool SplitHttpUrl(std::string_view url, UrlPieces* pieces);
