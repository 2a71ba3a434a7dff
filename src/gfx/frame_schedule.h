#pragma once
// When and where the frame on screen will look different by itself: each painter that draws
// something moving (the caret, the spinner, the loading animation, a fade, the toast's end)
// schedules its next change, the tick it is due and the rectangle of the window it changes, as
// does a picture lookup that waits out a failure (when it is tried again). The window asks for
// no frame before the earliest change is due, and a frame that only changes asked for draws only
// their rectangles.
//
// A painter asks on a fixed grid of ticks (NextTickOnGrid), never "now + a period": a frame
// drawn for another painter then asks the same again, and a moving part that another frame
// passed over still gets its change on time.

#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx/draw_types.h"

// Frames at most this often while something fades (the modal, its veil).
inline constexpr uint32_t kAnimationFrameMs = 16;
// The spinner turns as smoothly at 30 frames a second as at 60: a frame every 33 ms is enough.
inline constexpr uint32_t kSpinnerFrameMs = 33;

// The area of a change that reaches the whole window (a fade under a veil, a picture that
// arrives anywhere): it covers any window, so the frame drawn for it is a whole one.
inline constexpr RectF kWholeWindowArea{-1e9f, -1e9f, 1e9f, 1e9f};

// What antialiasing may add around a shape's exact rectangle, in DIPs: a changed area grows by
// this on every side, so that no half-covered pixel at its edge is left from the frame before.
inline constexpr float kAntialiasMargin = 2;

struct ScheduledChange {
  uint32_t at = 0;  // the tick it is due
  RectF area;       // in DIPs
};

struct FrameSchedule {
  // The changes asked for; past the last slot they merge into it (the earlier time, the
  // bounding rectangle), so nothing is lost and the frame's rectangle only grows.
  std::array<ScheduledChange, 8> changes{};
  size_t count = 0;
};

// Whether something on screen will change by itself: a change is scheduled, due or not.
inline bool AnyChangeScheduled(const FrameSchedule& schedule) { return schedule.count > 0; }

// The tick of the earliest change asked for; 0 when none is.
uint32_t EarliestChangeAt(const FrameSchedule& schedule);

// The first tick after `now` that is a whole multiple of `period`.
inline uint32_t NextTickOnGrid(uint32_t now, uint32_t period) { return (now / period + 1) * period; }

// Schedules a change due at tick `at` that redraws `area` (kWholeWindowArea: all of it). The
// same change twice is kept once. Ticks wrap, so they are compared by their signed difference.
void ScheduleChange(FrameSchedule& schedule, uint32_t at, const RectF& area);

// True once a scheduled change is due at `now`.
inline bool AnyChangeDueBy(const FrameSchedule& schedule, uint32_t now) {
  return AnyChangeScheduled(schedule) && static_cast<int32_t>(now - EarliestChangeAt(schedule)) >= 0;
}

// The bounding rectangle of every change due by `now`; empty when none is.
RectF AreaDueBy(const FrameSchedule& schedule, uint32_t now);
