#include "images/remote_pictures.h"

#include "platform/desktop.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Tick comparison by unsigned subtraction, so a wrap of the tick count changes nothing.
bool IsBefore(uint32_t tick, uint32_t limit) { return static_cast<int32_t>(tick - limit) < 0; }

}  // namespace

RemoteCooldown& ProcessRemoteCooldown() {
  static RemoteCooldown table;
  return table;
}

bool IsRemotePictureAddress(std::string_view src) {
  return StartsWith(src, "http://") || StartsWith(src, "https://");
}

std::string FetchRemotePicture(RemoteCooldown& cooldown, HttpTransport& transport,
                               const std::atomic<bool>& closing, Desktop& clock, const std::string& address) {
  {
    std::lock_guard<std::mutex> hold(cooldown.lock);
    auto found = cooldown.next_attempt.find(address);
    if (found != cooldown.next_attempt.end()) {
      if (IsBefore(clock.TickMs(), found->second)) return std::string();
      cooldown.next_attempt.erase(found);
    }
  }
  HttpReply reply = HttpGet(transport, closing, address, kRemoteTimeoutS);
  if (reply.ok && !reply.body.empty()) return std::move(reply.body);
  CoolDownRemotePicture(cooldown, address, clock.TickMs());
  return std::string();
}

void CoolDownRemotePicture(RemoteCooldown& cooldown, const std::string& address, uint32_t now) {
  std::lock_guard<std::mutex> hold(cooldown.lock);
  cooldown.next_attempt[address] = now + kRemoteCooldownMs;
}
