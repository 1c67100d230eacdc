#pragma once

// On each body model ("Man", "Enemy"): while a launched body is live, keeps its forearms raised;
// after a delay it retires the body to the spent-body layer, where it still lies on the field but
// no longer counts as a defender for the ball and the teammates.
//
// The body model outlives the defender that launched it, so the retiring timer must be owned by
// this script (Deactivate starts it here), never by the defender's script.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"

namespace engine {
class RigidBody;
}

namespace game {

class BodyControll : public engine::Script {
 public:
  std::vector<engine::Handle<engine::RigidBody>> rigidbodies;  // every body of the model, at start
  bool state = false;                                          // live: forearms being raised
  engine::Handle<engine::SceneObject> Spine;                   // the body "mixamorig:Spine2"

  void OnStart() override;
  void OnTick() override;

  void Deactivate(float time);
  engine::TimedSequence DeactivateDelayed(float time);
};

}  // namespace game
