#pragma once

// The aim line of the field-goal shot: where the ball would fly with the current aim, drawn by
// the ball's line renderer and rebuilt on every frame tick while aiming.

#include "engine/core/Script.h"

namespace engine {
class LineRenderer;
}

namespace game {

class PlayerController;

class TrajectorySimulation : public engine::Script {
 public:
  engine::Handle<engine::LineRenderer> sightLine;
  engine::Handle<PlayerController> playerFire;  // found each frame at the root of the ball's hierarchy
  int segmentCount = 30;                        // points of the aim line
  float segmentScale = 1.5f;                    // length of flight between two points, units
  bool isActive = false;                        // the aim line is drawn (while aiming)
  float colorK = 0.0f;                          // fade-in, grows to 1

  void OnTick() override;
};

}  // namespace game
