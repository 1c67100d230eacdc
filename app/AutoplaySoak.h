#pragma once

// The bot's soak watch (--soak): a long unattended run must end by itself, so a play that never
// ends or a frame that takes far too long is a fault of the game, not bad luck. At the first
// limit broken it writes one line saying which and makes the run fail:
// - a scene load (every play is one) that lasts more than PLAY_LIMIT seconds of unscaled game
//   time: a play that cannot end, a panel that cannot be left, a clock that stopped;
// - a frame that takes more than FRAME_LIMIT seconds of the main thread's CPU time: a loop that
//   runs away but still ends. CPU time rather than wall time, because several soaks share a
//   machine with other work: at a load of many times the core count a frame of 100 ms of work
//   can take seconds of wall time;
// - a frame that has not ended after HANG_LIMIT seconds of wall time: a loop or a wait that never
//   ends. A thread of its own watches for that, and ends the process (status 3) itself, since
//   the frame never comes back to report it.
// The first two request the quit; main() then exits with status 3. It only reads: the game and
// the bot run exactly as they would without it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Engine.h"

namespace gridiron {

class SoakWatch : public engine::EngineModule {
 public:
  static constexpr double PLAY_LIMIT = 300.0;  // seconds of unscaled game time per scene load
  static constexpr double FRAME_LIMIT = 0.7;   // seconds of main-thread CPU time per frame
  static constexpr double HANG_LIMIT = 20.0;   // seconds of wall time without a frame ending

  explicit SoakWatch(engine::Engine& engine);
  ~SoakWatch() override;
  void OnEndFrame() override;

  bool Failed() const { return !failure_.empty(); }
  // What went wrong, in one line; empty while nothing has.
  const std::string& Failure() const { return failure_; }

 private:
  void Fail(std::string what);
  void WatchForHang();

  engine::Engine& engine_;
  int load_ = -1;
  double gameTime_ = 0.0;   // unscaled game time summed here: a float clock would blur in a long run
  double loadStart_ = 0.0;  // gameTime_ at the current load's first frame
  bool haveLastFrame_ = false;
  double lastCpu_ = 0.0;  // main-thread CPU seconds at the end of the last frame
  std::string failure_;

  std::atomic<int64_t> lastFrameEnd_;  // steady-clock ticks at the last frame's end
  std::atomic<int64_t> frame_{0};
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread watchdog_;
};

}  // namespace gridiron
