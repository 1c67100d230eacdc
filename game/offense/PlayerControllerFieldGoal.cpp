// Aiming, the field-goal shot and the camera that follows it.
//
// Not built yet: the ball icon's button and the release event reach these, and they leave the
// play as it is, so a full bar simply keeps pulsing until the play ends another way.

#include "game/offense/PlayerController.h"

namespace game {

void PlayerController::FollowBallPhase() {}

bool PlayerController::WindUpPhase() { return !isShooting || static_cast<bool>(curHolder); }

void PlayerController::AimingPhase() {}

void PlayerController::ShotTapPhase() {}

void PlayerController::StartAiming() {}

void PlayerController::ThrowBall() {}

}  // namespace game
