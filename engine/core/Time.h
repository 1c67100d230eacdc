#pragma once

// The game clocks. Game timing reads the scaled clock only; unscaled time is for the time since
// a scene load and the frame-time overlay.

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float FIXED_STEP = 0.02f;  // seconds of scaled time per physics step
  static constexpr int64_t FIXED_STEP_US = 20000;
  static constexpr double MAX_DELTA = 1.0 / 3.0;  // a long frame counts as a third of a second

  // Scaled frame time; inside a physics tick it reads the fixed step.
  float DeltaTime() const { return inPhysics_ ? FIXED_STEP : static_cast<float>(dt_); }
  float UnscaledDeltaTime() const { return static_cast<float>(unscaledDt_); }
  // This frame's length exactly as the frame was given it (after the clamp on resume).
  double UnscaledDeltaTimePrecise() const { return unscaledDt_; }
  float FixedDeltaTime() const { return FIXED_STEP; }
  // Scaled seconds since start, this frame included; constant during the frame.
  float TimeSinceStart() const { return static_cast<float>(time_); }
  double TimeSinceStartPrecise() const { return time_; }
  float UnscaledTimeSinceStart() const { return static_cast<float>(unscaledTime_); }
  int64_t FrameCount() const { return frame_; }

  // Takes effect at the next frame; the current frame's dt is unchanged.
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }

  // A request honoured by the real-time loop; headless runs ignore it.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Tests: start the scaled clock at a chosen value.
  void SetTimeSinceStart(double t) { time_ = t; }

  // --- driven by the engine ---
  // Starts a frame of the given unscaled length; returns the number of physics steps due.
  int BeginFrame(double unscaledDt);
  // A frame of a frozen engine: both frame times read 0 and no clock moves.
  void BeginFrozenFrame() {
    dt_ = 0.0;
    unscaledDt_ = 0.0;
  }
  // The frame after a resume from the background is clamped to one target frame.
  void NotifyResumed() { resumed_ = true; }
  void SetInPhysics(bool on) { inPhysics_ = on; }
  bool InPhysics() const { return inPhysics_; }

 private:
  double dt_ = 0.0;
  double unscaledDt_ = 0.0;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  int64_t frame_ = 0;
  float timeScale_ = 1.0f;
  int targetFrameRate_ = -1;
  int64_t accumulatorUs_ = 0;
  bool inPhysics_ = false;
  bool resumed_ = false;
};

}  // namespace engine
