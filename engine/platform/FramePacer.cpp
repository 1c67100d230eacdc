/*
 * Computes frame start times from the previous due time, so small delays do not add up.
 */
#include "engine/platform/FramePacer.h"

namespace engine {

FramePacer::Clock::duration FramePacer::Period(int fps) {
  if (fps <= 0) fps = DEFAULT_FPS;
  if (fps > MAX_FPS) fps = MAX_FPS;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1'000'000'000LL / fps));
}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point previousStart, Clock::time_point now,
                                                    int fps) {
  Clock::duration period = Period(fps);
  Clock::time_point next = previousStart + period;
  // At 60 fps with a previous start of 0 ms, now = 30 still returns 16.7, while now = 40 returns
  // 40.
  if (next + period < now) return now;  // far behind (a hitch, a debugger): no burst of frames
  return next;
}

}  // namespace engine
