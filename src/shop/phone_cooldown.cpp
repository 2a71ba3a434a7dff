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

void BlockPhone(PhoneCooldowns& cooldowns, const std::string& phone, Tick now) {
  if (phone.empty()) return;
  std::lock_guard<std::mutex> hold(cooldowns.lock);
  cooldowns.until[phone] = now + kPhoneCooldownMs;
}

bool PhoneCoolingDown(PhoneCooldowns& cooldowns, const std::string& phone, Tick now) {
  if (phone.empty()) return false;
  std::lock_guard<std::mutex> hold(cooldowns.lock);
  auto found = cooldowns.until.find(phone);
  if (found == cooldowns.until.end()) return false;
  if (InsideBlock(found->second - kPhoneCooldownMs, now)) return true;
  cooldowns.until.erase(found);
  return false;
}
