#pragma once

// On each teammate: collapses him as a ragdoll when a defender's body touches the carrier or the
// receiver.
//
// So far it marks the teammates for the offense (the highlight walks every PlayerCollider); the
// collapse comes with the defense.

#include "engine/core/Script.h"

namespace game {

class PlayerCollider : public engine::Script {
 public:
  bool isRagdoll = false;
};

}  // namespace game
