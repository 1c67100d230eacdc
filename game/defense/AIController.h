#pragma once

// A defender or goalkeeper of the computer team: movement patterns, turning, and the leap as a
// launched ragdoll.
//
// So far only its presence counts (the offense divides the energy steps by the number of
// defenders); the movement and the leap come with the defense.

#include "engine/core/Script.h"

namespace game {

class AIController : public engine::Script {
 public:
  enum class Type { Static = 0, RunLeftRight = 1, RunForward = 2 };
  enum class Action { Idle = 0, Run = 1, Jump = 2, GkJump = 3 };

  Type currentType = Type::Static;
  float runSpeed = 7.0f;
  float actionRadius = 20.0f;
  bool nearPlayer = false;
  float leftLimit = -5.0f;
  float rightLimit = 5.0f;
  float runDir = 1.0f;
  Action act = Action::Idle;
  bool isGkBase = false;
};

}  // namespace game
