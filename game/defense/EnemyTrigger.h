#pragma once

// On a defender's action sphere: wakes the defender when an object on the wake-up layer (15)
// enters. Leaving the sphere changes nothing.

#include "engine/core/Script.h"

namespace game {

class EnemyTrigger : public engine::Script {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
