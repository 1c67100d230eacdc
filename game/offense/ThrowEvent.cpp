#include "game/offense/ThrowEvent.h"

#include "engine/core/SceneObject.h"
#include "game/offense/PlayerController.h"

namespace game {

void ThrowEvent::OnCreate() {
  RegisterMethod("ThrowBall", [this] { ThrowBall(); });
}

void ThrowEvent::ThrowBall() {
  // A carrier knocked down during the wind-up is no longer under the offense: nothing to throw.
  if (auto* pc = Object().Root().GetComponent<PlayerController>()) pc->ThrowBall();
}

}  // namespace game
