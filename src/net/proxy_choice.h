#pragma once
// Which proxy a request takes, decided the way browsers on Windows decide it: the user's
// Internet settings first (a named proxy with its bypass list, or automatic configuration by a
// script address or by auto-detection), the machine's WinHTTP setting when the user's settings
// name nothing or cannot be read. The platform reads the settings and runs the automatic
// lookup; everything else is decided here.

#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// The user's Internet settings as the system hands them over.
struct UserProxySettings {
  bool read = false;            // false: the system gave none (then the machine's setting counts)
  bool auto_detect = false;     // find a script by auto-detection
  std::string auto_config_url;  // the script's address, empty when none
  std::string proxy;            // "host:port" or per scheme: "http=host:port;https=host:port"
  std::string bypass;           // hosts that go direct: "<local>;*.example.com;10.*"
};

enum class ProxyRoute {
  kDirect,          // no proxy at all
  kNamed,           // through `server`
  kMachineDefault,  // the machine's WinHTTP setting (direct when that names none)
  kAutomatic,       // ask the automatic configuration first (see ChooseAfterAutomatic)
};

struct ProxyChoice {
  ProxyRoute route = ProxyRoute::kMachineDefault;
  std::string server;        // kNamed: "host:port"
  std::string script_url;    // kAutomatic: the script's address, empty with auto-detection alone
  bool auto_detect = false;  // kAutomatic: look for a script by auto-detection
};

// What an automatic lookup found for one address.
struct AutomaticProxyResult {
  bool found = false;  // false: the lookup failed (no script, a bad one, a time-out)
  std::string proxy;   // the proxy list it names; empty: direct
  std::string bypass;
};

// The choice for a request to `url` from the user's settings.
ProxyChoice ChooseProxy(const UserProxySettings& user, std::string_view url);

// The choice once the automatic lookup for `url` has answered: its proxy list when it found one,
// else what the user's named proxy says, else the machine's setting.
ProxyChoice ChooseAfterAutomatic(const UserProxySettings& user, const AutomaticProxyResult& result,
                                 std::string_view url);

// The server of a proxy list that serves `secure` (https) or plain requests: an entry for the
// scheme ("https=host:port"), else one without a scheme; empty when none serves it.
std::string ProxyServerFor(std::string_view proxy_list, bool secure);

// Whether `host` is on the bypass list: patterns with "*" compared without regard to case,
// and "<local>" for every name without a dot.
bool HostBypassesProxy(std::string_view bypass_list, std::string_view host);

// The automatic lookup is slow where it fails (a script address that does not answer, an
// auto-detection that finds nothing), so it runs once per process for each scheme and host and
// its answer, a failure included, is kept. Once one lookup has failed none is started again.
// Lookups for different hosts run side by side: a request never waits for another host's.
class AutomaticProxyCache {
 public:
  using Lookup = std::function<AutomaticProxyResult()>;
  // The kept answer for `url`'s scheme and host, or `lookup`'s. A request that comes while the
  // lookup for its host runs waits for that answer instead of asking again. A lookup that
  // throws is not kept: its callers get the exception and the next request asks again.
  AutomaticProxyResult Get(std::string_view url, const Lookup& lookup);

 private:
  std::mutex lock_;  // held only to read and change the two below, never through a lookup
  bool failed_ = false;
  std::unordered_map<std::string, std::shared_future<AutomaticProxyResult>> answers_;
};
