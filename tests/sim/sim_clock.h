#pragma once
// The simulated millisecond tick. The page flow gets it as an argument; the shop tasks read
// it through ShopContext::tick, a plain function, so each thread is told which simulation's
// clock is its own (several simulations may run side by side in one process).

#include <cstdint>

struct SimClock {
  uint32_t now = 0;
};

// Makes `clock` the one SimulatedTick reads on the calling thread.
void BindClock(SimClock* clock);

// The tick of the clock bound to the calling thread.
uint32_t SimulatedTick();
