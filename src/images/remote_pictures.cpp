/*
 * Downloads pictures by address in the background and holds back addresses that have just failed.
 * StartRemotePictureDownload claims the address in `downloading` and hands the work to
 * start_thread; the task fetches the bytes, puts them in the runtime store under
 * RemotePictureName, gives up the claim and asks for a repaint. The table's lock guards both the
 * claims and the retry ticks, and is not held during the request.
 */
#include "images/remote_pictures.h"

#include <utility>

#include "base/desktop.h"
#include "images/runtime_pictures.h"

namespace {

// Tick comparison by unsigned subtraction, so a wrap of the tick count changes nothing.
bool IsBefore(uint32_t tick, uint32_t limit) { return static_cast<int32_t>(tick - limit) < 0; }

// Under the table's lock: whether the address still cools down at `now`; an entry whose time
// has passed is removed.
bool CoolingDown(RemoteCooldown& cooldown, const std::string& address, uint32_t now) {
  auto found = cooldown.next_attempt.find(address);
  if (found == cooldown.next_attempt.end()) return false;
  if (IsBefore(now, found->second)) return true;
  cooldown.next_attempt.erase(found);
  return false;
}

void RunRemoteDownload(const RemoteDownloadServices& services, const std::string& address) {
  std::string bytes;
  try {
    bytes = FetchRemotePicture(*services.cooldown, *services.transport, *services.closing, *services.clock,
                               address);
    // Stored before the address leaves `downloading`, so a frame in between starts no second
    // download.
    if (!bytes.empty()) SetRuntimePicture(*services.runtime, RemotePictureName(address), std::move(bytes));
  } catch (...) {
    // No memory for the bytes: a failed download. An exception must not end the process.
    CoolDownRemotePicture(*services.cooldown, address, services.clock->TickMs());
  }
  {
    // Reached after success, an empty result and an exception alike: an address left in
    // `downloading` would be refused by every later start.
    std::lock_guard<std::mutex> hold(services.cooldown->lock);
    services.cooldown->downloading.erase(address);
  }
  if (services.request_repaint) services.request_repaint();
}

}  // namespace

RemoteCooldown& ProcessRemoteCooldown() {
  static RemoteCooldown table;
  return table;
}

bool IsRemotePictureAddress(std::string_view src) {
  return src.starts_with("http://") || src.starts_with("https://");
}

std::string FetchRemotePicture(RemoteCooldown& cooldown, HttpTransport& transport,
                               const std::atomic<bool>& closing, Desktop& clock, const std::string& address) {
  {
    std::lock_guard<std::mutex> hold(cooldown.lock);
    if (CoolingDown(cooldown, address, clock.TickMs())) return std::string();
  }
  // The lock is already released here, so a slow server does not hold up a thread that asks about
  // a cool-down.
  HttpReply reply = HttpGet(transport, closing, address, kRemoteTimeoutS);
  if (reply.ok && !reply.body.empty()) return std::move(reply.body);
  CoolDownRemotePicture(cooldown, address, clock.TickMs());
  return std::string();
}

void CoolDownRemotePicture(RemoteCooldown& cooldown, const std::string& address, uint32_t now) {
  std::lock_guard<std::mutex> hold(cooldown.lock);
  // The sum may wrap: with a cool-down of 5000 ms, tick 4294963200 gives 904, and IsBefore still
  // sees a difference of -5000.
  cooldown.next_attempt[address] = now + kRemoteCooldownMs;
}

bool RemotePictureCoolsDown(RemoteCooldown& cooldown, const std::string& address, uint32_t now,
                            uint32_t* until) {
  std::lock_guard<std::mutex> hold(cooldown.lock);
  if (!CoolingDown(cooldown, address, now)) return false;
  // The entry must exist: CoolingDown returned true under this same lock, so it found the entry
  // and kept it.
  if (until) *until = cooldown.next_attempt.find(address)->second;
  return true;
}

std::string RemotePictureName(std::string_view address) {
  std::string name = "url:";
  name.append(address.data(), address.size());
  return name;
}

bool StartRemotePictureDownload(const RemoteDownloadServices& services, const std::string& address) {
  RemoteCooldown& cooldown = *services.cooldown;
  {
    std::lock_guard<std::mutex> hold(cooldown.lock);
    if (cooldown.downloading.count(address) != 0 ||
        CoolingDown(cooldown, address, services.clock->TickMs())) {
      return false;
    }
    cooldown.downloading.insert(address);
  }
  // The lock must be released by now: a start that runs the task inline takes the same mutex in
  // RunRemoteDownload and would deadlock.
  try {
    (*services.start_thread)([services, address] { RunRemoteDownload(services, address); });
    return true;
  } catch (...) {
    std::lock_guard<std::mutex> hold(cooldown.lock);
    cooldown.downloading.erase(address);
    // Written directly, because CoolDownRemotePicture would lock the mutex already held here.
    cooldown.next_attempt[address] = services.clock->TickMs() + kRemoteCooldownMs;
    return false;
  }
}
