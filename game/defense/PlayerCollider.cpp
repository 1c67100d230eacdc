#include "game/defense/PlayerCollider.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/offense/PlayerController.h"
#include "game/scene/Layers.h"

namespace game {

using namespace engine;

void PlayerCollider::OnStart() { RagdollState(false); }

void PlayerCollider::OnTriggerEnter(Collider& other) {
  if (other.Object().Layer() != layers::DEFENDER) return;
  PlayerController* pc = Object().Root().GetComponent<PlayerController>();
  if (!pc || isRagdoll) return;
  // Only the carrier and the receiver can be knocked down.
  if (&Object() == pc->curHolder.Get() || &Object() == pc->targetHolder.Get()) RagdollState(true);
}

void PlayerCollider::RagdollState(bool state) {
  isRagdoll = state;
  SceneObject& self = Object();
  if (!self.FindChild("Man") && !self.FindChild("Enemy")) return;
  if (AnimationController* a = self.GetComponentInHierarchy<AnimationController>()) a->SetEnabled(!state);
  for (RigidBody* rb : self.GetComponentsInHierarchy<RigidBody>()) rb->SetKinematic(!state);
  for (Collider* c : self.GetComponentsInHierarchy<Collider>())
    c->SetEnabled(c->IsTrigger() ? !state : state);
  for (Collider* c : self.GetComponents<Collider>())
    if (!c->IsTrigger()) c->SetEnabled(!state);
  if (!state) return;

  // Read before the detach: afterwards this teammate is a root of his own.
  PlayerController* pc = self.Root().GetComponent<PlayerController>();
  if (pc && &self == pc->curHolder.Get() && !pc->targetHolder) {
    // He holds the ball and no pass is in flight: the ball comes loose.
    if (SceneObject* ball = pc->ball.Get()) {
      if (MeshCollider* mc = ball->GetComponentInHierarchy<MeshCollider>()) mc->SetTrigger(false);
      GetOrAddRigidBody(*ball);
      ball->Detach();
      pc->ball.Reset();
    }
    if (!pc->shotGoal) pc->EndGame(WhoStops::All, PlayLost::Yes);
  }
  self.Detach();
}

}  // namespace game
