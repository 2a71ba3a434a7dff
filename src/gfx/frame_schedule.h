#pragma once
// When the frame on screen will look different by itself: each painter that draws something
// moving (the caret, the spinner, the loading animation, a fade) says when its next change is
// due, as does a picture lookup that waits out a failure (when it is tried again), and the
// window asks for no frame before the earliest of them.

#include <cstdint>

// Frames at most this often while something moves continuously (the vector spinner, a fade).
inline constexpr uint32_t kAnimationFrameMs = 16;

struct FrameSchedule {
  bool wanted = false;  // something on screen will change by itself
  uint32_t at = 0;      // the tick of the earliest change, when `wanted`
};

// Asks for a frame at tick `at`; the earliest request of a frame wins. Ticks wrap, so they are
// compared by their signed difference.
inline void WantFrameAt(FrameSchedule& schedule, uint32_t at) {
  if (!schedule.wanted || static_cast<int32_t>(at - schedule.at) < 0) schedule.at = at;
  schedule.wanted = true;
}

// True once the frame asked for is due at `now`.
inline bool FrameWantedBy(const FrameSchedule& schedule, uint32_t now) {
  return schedule.wanted && static_cast<int32_t>(now - schedule.at) >= 0;
}
