#pragma once

// The autoplay bot: plays as a player would, only through the pointer. It presses the play
// control, taps teammates (the one with the clearest path, away from awake defenders), presses
// continue on the result panels (and "later" on the rate popup where it is drawn), so whole
// matches and seasons run headless.
//
// It reads what a player can see (panels on screen, where the players stand) and decides at the
// end of each frame; its taps are seen by the next frame's input. Its own random source keeps the
// game's draws unchanged by its decisions.

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace game {
class LevelManager;
class PlayerController;
}  // namespace game

namespace sdk {
class RatePopupOverlay;
}

namespace gridiron {

class AutoplayBot : public engine::EngineModule {
 public:
  AutoplayBot(engine::Engine& engine, uint64_t seed);
  void OnEndFrame() override;

  int Taps() const { return taps_; }

 private:
  void NotePlayEnd();
  void FindControllers();
  bool PressButtonOn(engine::SceneObject* obj);
  void Tap(engine::Vector2 pixel);
  void PlayOffense(game::LevelManager& lm, game::PlayerController& pc);
  engine::SceneObject* ChooseReceiver(game::PlayerController& pc);

  engine::Engine& engine_;
  engine::Random rng_;
  engine::Handle<game::LevelManager> lm_;
  engine::Handle<game::PlayerController> pc_;
  engine::Handle<sdk::RatePopupOverlay> ratePopup_;  // drawn only in runs with a window or offscreen
  int sceneLoad_ = -1;
  int64_t nextActionFrame_ = 0;
  int64_t prePlaySeenFrame_ = -1;
  int shotDecisionLoad_ = -1;  // the load in which the shot was last decided
  bool wantsShot_ = false;
  int64_t aimStartFrame_ = -1;  // when the current aim began
  int taps_ = 0;
  int notedLoad_ = -1;  // the load whose play end is in the report
};

}  // namespace gridiron
