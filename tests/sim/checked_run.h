#pragma once
// One simulated run with every check of the purchase watching it. The command line's seeds and
// the fuzz program's inputs both run through here, so a new check is added in one place.

#include <cstdint>
#include <optional>

#include "schedule.h"
#include "simulation.h"

struct CheckedRun {
  std::optional<SimFailure> failure;
  uint64_t steps = 0;
  uint64_t frames = 0;
  uint64_t whole_frames = 0;
};

CheckedRun RunWithChecks(Schedule& schedule, const SimOptions& options);
