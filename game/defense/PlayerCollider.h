#pragma once

// On each teammate: collapses him as a ragdoll when a defender's body (layer 12) touches the
// carrier or the receiver of the pass in flight. A carrier holding the ball drops it and the play
// is lost, unless the field-goal shot has already gone.

#include "engine/core/Script.h"

namespace game {

class PlayerCollider : public engine::Script {
 public:
  // Listed, so that the per-frame hierarchy walks and scene searches for it test a bit instead
  // of casting every component they pass.
  using ListedAs = PlayerCollider;
  PlayerCollider() { JoinKind<PlayerCollider>(); }

  bool isRagdoll = false;  // knocked down: a ragdoll, detached from the offense

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // false: animated, only trigger volumes and his own solid colliders act. true: collapsed and
  // detached from the offense, for the rest of the play.
  void RagdollState(bool state);
};

}  // namespace game
