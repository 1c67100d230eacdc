#pragma once

// The real-time loop's frame cap: frames start one period apart, the period being the game's
// target frame rate (Time::TargetFrameRate) or 60 per second when it asks for none. A loop that
// falls more than a period behind starts afresh from now instead of racing to catch up.

#include <chrono>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int DEFAULT_FPS = 60;
  static constexpr int MAX_FPS = 1000;

  // fps <= 0 means DEFAULT_FPS; above MAX_FPS is MAX_FPS.
  static Clock::duration Period(int fps);

  // When the next frame should start, given when the one now ending was due to start.
  static Clock::time_point NextStart(Clock::time_point previousStart, Clock::time_point now, int fps);
};

}  // namespace engine
