#pragma once
// Pictures named by an http:// or https:// address. The bytes are fetched on a background
// thread, never by the frame, which draws the placeholder meanwhile; they are handed over
// through the runtime picture store under RemotePictureName(address). An address that failed
// is not asked again for 5 seconds.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "base/thread_start.h"
#include "net/http_transport.h"

class Desktop;
struct RuntimePictures;

inline constexpr uint32_t kRemoteCooldownMs = 5000;
inline constexpr int32_t kRemoteTimeoutS = 10;

struct RemoteCooldown {
  std::mutex lock;                                            // never held during a request
  std::map<std::string, uint32_t, std::less<>> next_attempt;  // address -> tick of the next allowed try
  std::set<std::string, std::less<>> downloading;             // addresses whose download runs
};

// What a background download needs; all of it lives for the whole process.
struct RemoteDownloadServices {
  RemoteCooldown* cooldown = nullptr;
  HttpTransport* transport = nullptr;
  const std::atomic<bool>* closing = nullptr;
  Desktop* clock = nullptr;  // its TickMs is read on the download's thread
  RuntimePictures* runtime = nullptr;
  const ThreadStart* start_thread = nullptr;
  std::function<void()> request_repaint;  // when a download ends; may be empty
};

// The one table of the process.
RemoteCooldown& ProcessRemoteCooldown();

// Whether a picture address: it begins with "http://" or "https://" (case-sensitive).
bool IsRemotePictureAddress(std::string_view src);

// The body of a GET of the address, or empty: while the address cools down (no request is
// made), and after a failed request or an empty body, which start a cool-down.
std::string FetchRemotePicture(RemoteCooldown& cooldown, HttpTransport& transport,
                               const std::atomic<bool>& closing, Desktop& clock, const std::string& address);

// The runtime store's name for the downloaded bytes of the address: "url:" + address.
std::string RemotePictureName(std::string_view address);

// Starts a background download of the address unless one runs for it already or the address
// cools down. The download stores the bytes under RemotePictureName(address) in the runtime
// store (a failure starts the cool-down instead) and then asks for a repaint. True when a
// download was started. A refused thread counts as a failed download.
bool StartRemotePictureDownload(const RemoteDownloadServices& services, const std::string& address);

// Starts the address's cool-down from `now` (also used when fetched bytes do not decode, so
// such an address is not downloaded every frame).
void CoolDownRemotePicture(RemoteCooldown& cooldown, const std::string& address, uint32_t now);

// Whether the address cools down at `now`; if so, `until` (when given) receives the tick from
// which it may be asked for again.
bool RemotePictureCoolsDown(RemoteCooldown& cooldown, const std::string& address, uint32_t now,
                            uint32_t* until = nullptr);
