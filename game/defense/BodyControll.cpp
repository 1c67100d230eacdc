#include "game/defense/BodyControll.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/scene/Layers.h"

namespace game {

using namespace engine;

void BodyControll::OnStart() {
  rigidbodies.clear();
  Spine.Reset();
  for (RigidBody* rb : Object().GetComponentsInHierarchy<RigidBody>()) {
    rigidbodies.emplace_back(rb);
    if (rb->Object().Name() == "mixamorig:Spine2") Spine = &rb->Object();
  }
}

void BodyControll::OnTick() {
  if (!state) return;
  // A model without the upper spine has nothing to raise the forearms towards.
  SceneObject* spine = Spine.Get();
  if (!spine) return;
  // Per frame, not per second: the changes pile up between physics steps.
  Vector3 lift = spine->Up() / 5.0f;
  for (const Handle<RigidBody>& h : rigidbodies)
    if (RigidBody* rb = h.Get())
      if (rb->Object().Name().find("ForeArm") != std::string::npos)
        rb->AddForce(lift, ForceMode::VelocityChange);
}

void BodyControll::Deactivate(float time) {
  state = true;
  StartSequence(DeactivateDelayed(time), "DeactivateDelayed");
}

TimedSequence BodyControll::DeactivateDelayed(float time) {
  auto wait = WaitSeconds(time);
  co_await wait;
  state = false;
  Object().SetLayer(layers::SPENT);
  for (RigidBody* rb : Object().GetComponentsInHierarchy<RigidBody>()) rb->Object().SetLayer(layers::SPENT);
}

}  // namespace game
