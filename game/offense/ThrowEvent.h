#pragma once

// On a teammate's body model, beside its animation controller: the throw clip's release event
// calls ThrowBall here, which hands it to the offense controller at the root of the hierarchy.

#include "engine/core/Script.h"

namespace game {

class ThrowEvent : public engine::Script {
 public:
  void OnCreate() override;
  void ThrowBall();
};

}  // namespace game
