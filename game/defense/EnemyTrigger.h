#pragma once

// On a defender's action sphere: wakes the defender when an object on layer 15 enters.

#include "engine/core/Script.h"

namespace game {

class EnemyTrigger : public engine::Script {};

}  // namespace game
