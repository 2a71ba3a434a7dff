#include "differential_check.h"

void DifferentialCheck::AfterFrame(Simulation& sim, const DrawnFrame& frame) {
  SimProgram* program = sim.program();
  if (!program || !frame.step) return;
  if (!differential_ || program_ != frame.program) {
    differential_ = std::make_unique<FrameDifferential>();
    program_ = frame.program;
  }
  for (const FrameFinding& finding :
       differential_->Check(program->context(), program->session(), *frame.step)) {
    sim.Fail("frame differential: " + finding.rule, finding.detail);
  }
}
