#include "checked_run.h"

#include "differential_check.h"
#include "purchase_invariants.h"

CheckedRun RunWithChecks(Schedule& schedule, const SimOptions& options) {
  Simulation sim(schedule, options);
  PurchaseInvariants invariants;
  sim.AddObserver(&invariants);
  DifferentialCheck differential;
  if (options.frame_differential) sim.AddObserver(&differential);
  CheckedRun run;
  run.failure = sim.Run();
  run.steps = sim.steps();
  run.frames = sim.frames();
  run.whole_frames = sim.whole_frames();
  return run;
}
