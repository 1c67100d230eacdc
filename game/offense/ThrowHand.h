#pragma once

// Marks a teammate's throwing hand: the ball rides there during the wind-up of the shot.

#include "engine/core/Script.h"

namespace game {

class ThrowHand : public engine::Script {};

}  // namespace game
