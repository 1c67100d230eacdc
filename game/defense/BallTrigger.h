#pragma once

// On the ball's near-miss volume: a defender's head leaving it while a pass is in flight is a
// near miss, reported to the ball's BallPhysics.

#include "engine/core/Handle.h"
#include "engine/core/Script.h"

namespace game {

class PlayerController;

class BallTrigger : public engine::Script {
 public:
  engine::Handle<PlayerController> PC;

  void OnStart() override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
