#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

int Time::BeginFrame(double unscaledDt) {
  if (unscaledDt < 0.0) unscaledDt = 0.0;
  if (resumed_) {
    // Real time spent in the background must not count as one enormous frame.
    double target = targetFrameRate_ > 0 ? 1.0 / targetFrameRate_ : 1.0 / 60.0;
    unscaledDt = std::min(unscaledDt, target);
    resumed_ = false;
  }
  ++frame_;
  unscaledDt_ = unscaledDt;
  unscaledTime_ += unscaledDt;
  dt_ = std::min(unscaledDt, MAX_DELTA) * static_cast<double>(timeScale_);
  time_ += dt_;

  // Integer microseconds keep the accumulator exact: dt 0.02 at scale 1 is one step per frame.
  accumulatorUs_ += std::llround(dt_ * 1e6);
  constexpr int64_t MAX_STEPS = static_cast<int64_t>(MAX_DELTA * 1e6) / FIXED_STEP_US;
  int64_t steps = accumulatorUs_ / FIXED_STEP_US;
  if (steps > MAX_STEPS) {
    steps = MAX_STEPS;
    accumulatorUs_ = 0;
  } else {
    accumulatorUs_ -= steps * FIXED_STEP_US;
  }
  return static_cast<int>(steps);
}

}  // namespace engine
