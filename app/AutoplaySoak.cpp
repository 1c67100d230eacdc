#include "AutoplaySoak.h"

#include <cstdio>

#include "engine/core/Format.h"

namespace gridiron {

void SoakWatch::Fail(std::string what) {
  if (Failed()) return;
  failure_ = "soak: " + what;
  engine_.GetLog().Error(failure_);
  std::fprintf(stderr, "gridiron: %s\n", failure_.c_str());
  engine_.RequestQuit();
}

void SoakWatch::OnEndFrame() {
  const auto now = std::chrono::steady_clock::now();
  const engine::Time& time = engine_.GetTime();
  // The first frame builds the scene and pays for every first lookup: it is not a game frame.
  if (haveLastFrame_) {
    const double wall = std::chrono::duration<double>(now - lastFrame_).count();
    if (wall > FRAME_LIMIT)
      Fail(engine::Format("frame {0} took {1} ms of wall time (limit {2} ms)", time.FrameCount(),
                          static_cast<long long>(wall * 1000.0),
                          static_cast<long long>(FRAME_LIMIT * 1000.0)));
  }
  haveLastFrame_ = true;
  lastFrame_ = now;

  gameTime_ += time.UnscaledDeltaTime();
  const double t = gameTime_;
  if (engine_.LoadCount() != load_) {
    load_ = engine_.LoadCount();
    loadStart_ = t;
  } else if (t - loadStart_ > PLAY_LIMIT) {
    Fail(engine::Format(
        "scene load {0} has lasted {1} s of game time without ending (limit {2} s), frame {3}", load_,
        static_cast<long long>(t - loadStart_), static_cast<long long>(PLAY_LIMIT), time.FrameCount()));
  }
}

}  // namespace gridiron
