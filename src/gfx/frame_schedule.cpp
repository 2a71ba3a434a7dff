#include "gfx/frame_schedule.h"

namespace {

// Holds across the wrap of the counter while the two ticks are less than 2^31 apart: 0xFFFFFFF0
// comes before 0x10, the signed difference being -32.
bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

}  // namespace

uint32_t EarliestChangeAt(const FrameSchedule& schedule) {
  if (schedule.count == 0) return 0;
  uint32_t earliest = schedule.changes[0].at;
  for (size_t i = 1; i < schedule.count; ++i) {
    if (Before(schedule.changes[i].at, earliest)) earliest = schedule.changes[i].at;
  }
  return earliest;
}

void ScheduleChange(FrameSchedule& schedule, uint32_t at, const RectF& area) {
  for (size_t i = 0; i < schedule.count; ++i) {
    if (schedule.changes[i].at == at && schedule.changes[i].area == area) return;
  }
  if (schedule.count < schedule.changes.size()) {
    schedule.changes[schedule.count++] = ScheduledChange{at, area};
    return;
  }
  ScheduledChange& last = schedule.changes.back();
  if (Before(at, last.at)) last.at = at;
  last.area = UnionOf(last.area, area);
}

RectF AreaDueBy(const FrameSchedule& schedule, uint32_t now) {
  RectF due;
  for (size_t i = 0; i < schedule.count; ++i) {
    const ScheduledChange& change = schedule.changes[i];
    if (!Before(now, change.at)) due = UnionOf(due, change.area);
  }
  return due;
}
