#pragma once

// On the ball's near-miss volume: a defender's head leaving it during a pass is a near miss.
//
// So far only its place on the ball; near misses come with the defense.

#include "engine/core/Script.h"

namespace game {

class BallTrigger : public engine::Script {};

}  // namespace game
