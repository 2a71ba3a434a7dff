#pragma once
// The frame differential (sim/frame_differential.h) inside a simulated run: every frame the
// program draws is held against a whole frame composed apart from the same state, and a broken
// rule of it fails the run under the rule's name. Only the steps that draw are checked (a change
// made between two frames shows at the next one, outside its part or unheard by the reader);
// each run of the program has a differential of its own, as it has a window of its own.

#include <cstdint>
#include <memory>

#include "sim/frame_differential.h"
#include "simulation.h"

class DifferentialCheck final : public SimObserver {
 public:
  void AfterFrame(Simulation& sim, const DrawnFrame& frame) override;

 private:
  int32_t program_ = 0;
  std::unique_ptr<FrameDifferential> differential_;
};
