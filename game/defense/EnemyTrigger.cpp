#include "game/defense/EnemyTrigger.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/defense/AIController.h"
#include "game/scene/Layers.h"

namespace game {

void EnemyTrigger::OnTriggerEnter(engine::Collider& other) {
  if (other.Object().Layer() != layers::WAKE) return;
  // The sphere may sit anywhere in the figure; the defender is the root of its hierarchy.
  if (AIController* ai = Object().Root().GetComponent<AIController>()) ai->nearPlayer = true;
}

}  // namespace game
