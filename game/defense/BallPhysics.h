#pragma once

// On each ball: what its contacts mean (interception, the goal and the miss of a shot) and the
// floating praise words of a near miss.
//
// So far only its place on the ball; the contacts come with the defense.

#include "engine/core/Math.h"
#include "engine/core/Script.h"

namespace game {

class BallPhysics : public engine::Script {
 public:
  bool enableForce = false;
  engine::Vector3 extraForce;
  bool isFree = false;
  float timer = 0.0f;
  bool goal = false;
  bool miss = false;
  float timeLastText = 0.0f;
  void DodgeText() {}
};

}  // namespace game
