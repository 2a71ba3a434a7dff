#pragma once
// Phone numbers that the shop refused, or for which no order could be created, are kept from
// being submitted again for a minute.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "session/session_state.h"

inline constexpr uint32_t kPhoneCooldownMs = 60000;

// When each phone may be looked up again.
struct PhoneCooldowns {
  std::mutex lock;
  std::unordered_map<std::string, Tick> until;
};

// Blocks the number until now + 60 s, replacing an older block. An empty number is ignored.
// Called from task threads.
void BlockPhone(PhoneCooldowns& cooldowns, const std::string& phone, Tick now);

// Whether the number is still blocked at `now`. The first look-up after a block has run out
// removes its entry. An empty number is never blocked.
bool PhoneCoolingDown(PhoneCooldowns& cooldowns, const std::string& phone, Tick now);
