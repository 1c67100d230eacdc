#pragma once

// The aim line of the field-goal shot, carried by each ball with a line renderer.

#include "engine/core/Script.h"

namespace game {

class TrajectorySimulation : public engine::Script {
 public:
  bool isActive = false;  // the line is drawn and rebuilt every frame while aiming
};

}  // namespace game
