// The purchase simulator with the fuzzer's bytes as its schedule: every choice of the buyer, the
// shop and the clock is read from the input, so coverage steers the runs. Once the input is used
// up the run settles (every later choice the plain one) and ends. A broken rule of the purchase
// prints its events and aborts, so that libFuzzer keeps the input. The corpus and the kept
// regression inputs are seeds' runs written down (purchase_simulation SEED --write-input FILE).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "checked_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteSchedule schedule(std::string_view(reinterpret_cast<const char*>(data), size));
  // The seeds' options, so that the input a seed's run was written to (--write-input) replays it.
  const CheckedRun run = RunWithChecks(schedule, SimOptions{});
  if (run.failure) {
    std::fprintf(stderr, "%s broken at step %llu: %s\nthe last events:\n%s", run.failure->invariant.c_str(),
                 static_cast<unsigned long long>(run.failure->step), run.failure->detail.c_str(),
                 run.failure->events.c_str());
    std::abort();
  }
  return 0;
}
