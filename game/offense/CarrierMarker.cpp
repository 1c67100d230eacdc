/*
 * Each tick works out from the offense's state whether someone carries the ball, switches the
 * renderers to match, and while the ball is carried places this object above the carrier with a
 * sine bob.
 */
#include "game/offense/CarrierMarker.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

void CarrierMarker::OnTick() {
  PlayerController* pc = offense.Get();
  SceneObject* carrier = pc ? pc->curHolder.Get() : nullptr;
  // A carrier who is a root object has been knocked loose from the offense.
  bool carried = pc && carrier && pc->ball && !pc->ballFlying && !pc->shotGoal && !carrier->IsRoot();
  Show(carried);
  if (!carried) return;
  float t = static_cast<float>(GetEngine().GetTime().UnscaledTimeSinceStart());
  Object().SetPosition(carrier->Position() + Vector3(0, height + bob * std::sin(bobRate * t), 0));
}

void CarrierMarker::Show(bool on) {
  // shown_ starts out true, so a first call with false still reaches the renderers, while repeated
  // calls skip the hierarchy search.
  if (on == shown_) return;
  shown_ = on;
  for (MeshRenderer* mr : Object().GetComponentsInHierarchy<MeshRenderer>()) mr->SetEnabled(on);
}

}  // namespace game
