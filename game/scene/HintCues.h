#pragma once

// The cues that show and hide the hint panels, where an animation of the scene would: the
// pass hint points at a receiver on the pre-play screen of level 1 until the player's first
// point of the match, and goes with the first tap; the shot hint is up while the aim is ready
// for the shot tap, and goes with the shot or the end of the play. (The touchdown-run hint is
// part of the pre-play screen and goes with it.)
//
// It only reads the offense and calls the match's show and hide operations: nothing of a play
// depends on it.

#include "engine/core/Engine.h"

namespace engine {
class UiRect;
}

namespace game {

class LevelManager;
class PlayerController;

class HintCues : public engine::Script {
 public:
  engine::Handle<LevelManager> LM;
  engine::Handle<PlayerController> PC;
  engine::Handle<engine::SceneObject> pointer;  // the pass hint's arrow, moved over the receiver
  engine::Handle<engine::UiRect> avoid;         // the pre-play card: no use pointing behind it

  void OnTick() override;

 private:
  bool PointAt(engine::SceneObject& receiver, engine::Vector2& screen) const;
  void PlacePointer();

  bool passShown_ = false;
  bool passDone_ = false;
  bool shotShown_ = false;
  engine::Handle<engine::SceneObject> receiver_;
};

}  // namespace game
