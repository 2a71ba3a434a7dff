#pragma once
// Pictures named by an http:// or https:// address. The bytes are fetched on the calling
// thread (the frame waits for them); an address that failed is not asked again for 5 seconds.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "net/http_transport.h"

class Desktop;

inline constexpr uint32_t kRemoteCooldownMs = 5000;
inline constexpr int32_t kRemoteTimeoutS = 10;

struct RemoteCooldown {
  std::mutex lock;                                            // never held during a request
  std::map<std::string, uint32_t, std::less<>> next_attempt;  // address -> tick of the next allowed try
};

// The one table of the process.
RemoteCooldown& ProcessRemoteCooldown();

// Whether a picture address: it begins with "http://" or "https://" (case-sensitive).
bool IsRemotePictureAddress(std::string_view src);

// The body of a GET of the address, or empty: while the address cools down (no request is
// made), and after a failed request or an empty body, which start a cool-down.
std::string FetchRemotePicture(RemoteCooldown& cooldown, HttpTransport& transport,
                               const std::atomic<bool>& closing, Desktop& clock, const std::string& address);

// Starts the address's cool-down from `now` (also used when fetched bytes do not decode, so
// such an address is not downloaded every frame).
void CoolDownRemotePicture(RemoteCooldown& cooldown, const std::string& address, uint32_t now);
