#pragma once

// The bot's soak watch (--soak): a long unattended run must end by itself, so a play that never
// ends or a frame that takes far too long is a fault of the game, not bad luck. It watches two
// limits and, at the first one broken, writes one line saying which, requests the quit and makes
// the run fail:
// - a scene load (every play is one) that lasts more than PLAY_LIMIT seconds of unscaled game
//   time: a play that cannot end, a panel that cannot be left, a clock that stopped;
// - a frame that takes more than FRAME_LIMIT seconds of wall time (a loop that runs away).
// It only reads: the game and the bot run exactly as they would without it.

#include <chrono>
#include <string>

#include "engine/core/Engine.h"

namespace gridiron {

class SoakWatch : public engine::EngineModule {
 public:
  static constexpr double PLAY_LIMIT = 300.0;  // seconds of unscaled game time per scene load
  static constexpr double FRAME_LIMIT = 0.7;   // seconds of wall time per frame

  explicit SoakWatch(engine::Engine& engine) : engine_(engine) {}
  void OnEndFrame() override;

  bool Failed() const { return !failure_.empty(); }
  // What went wrong, in one line; empty while nothing has.
  const std::string& Failure() const { return failure_; }

 private:
  void Fail(std::string what);

  engine::Engine& engine_;
  int load_ = -1;
  double gameTime_ = 0.0;   // unscaled game time summed here: a float clock would blur in a long run
  double loadStart_ = 0.0;  // unscaled game time of the current load's first frame
  bool haveLastFrame_ = false;
  std::chrono::steady_clock::time_point lastFrame_;
  std::string failure_;
};

}  // namespace gridiron
