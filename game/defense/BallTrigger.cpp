#include "game/defense/BallTrigger.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/defense/BallPhysics.h"
#include "game/offense/PlayerController.h"
#include "game/scene/Layers.h"

namespace game {

using namespace engine;

void BallTrigger::OnStart() { PC = GetEngine().FindFirst<PlayerController>(); }

void BallTrigger::OnTriggerExit(Collider& other) {
  const SceneObject& o = other.Object();
  if (o.Layer() != layers::DEFENDER || o.Name().find("Head") == std::string::npos) return;
  PlayerController* pc = PC.Get();
  if (!pc || !pc->targetHolder) return;
  // The root holds one ball per skin, the others inactive: the active-only lookup finds the one
  // in play.
  if (BallPhysics* bp = Object().Root().GetComponentInHierarchy<BallPhysics>()) bp->DodgeText();
}

}  // namespace game
