#include "shop/phone_cooldown.h"

#include <mutex>

namespace {
// Whether `now` lies inside the minute that starts at `start`, on the wrapping 32-bit tick.
// A `now` just before the start also counts: the caller may have read its tick a moment
// before a task thread made the block, and that block must not be taken for an expired one.
bool InsideBlock(Tick start, Tick now) {
  Tick since_start = now - start;
  Tick before_start = start - now;
  return since_start < kPhoneCooldownMs || before_start < kPhoneCooldownMs;
}
}  // namespace

void BlockPhone(SessionState& session, const std::string& phone, Tick now) {
  if (phone.empty()) return;
  std::lock_guard<std::mutex> hold(session.cooldowns.lock);
  session.cooldowns.until[phone] = now + kPhoneCooldownMs;
}

bool PhoneCoolingDown(SessionState& session, const std::string& phone, Tick now) {
  if (phone.empty()) return false;
  std::lock_guard<std::mutex> hold(session.cooldowns.lock);
  auto found = session.cooldowns.until.find(phone);
  if (found == session.cooldowns.until.end()) return false;
  if (InsideBlock(found->second - kPhoneCooldownMs, now)) return true;
  session.cooldowns.until.erase(found);
  return false;
}
