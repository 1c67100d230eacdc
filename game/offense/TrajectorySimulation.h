#pragma once

// The aim line of the field-goal shot: where the ball would fly with the current aim, drawn by
// the ball's line renderer and rebuilt on every frame tick while aiming. The line turns green
// while that flight, carried on past the drawn part, goes through the goal volume (the trigger
// that scores the shot): a tap then would score, wind and posts aside.

#include "engine/core/Math.h"
#include "engine/core/Script.h"

namespace engine {
class BoxCollider;
class LineRenderer;
}  // namespace engine

namespace game {

class PlayerController;

class TrajectorySimulation : public engine::Script {
 public:
  engine::Handle<engine::LineRenderer> sightLine;
  engine::Handle<PlayerController> playerFire;     // found each frame at the root of the ball's hierarchy
  int segmentCount = 30;                           // points of the aim line
  float segmentScale = 1.5f;                       // length of flight between two points, units
  bool isActive = false;                           // the aim line is drawn (while aiming)
  float colorK = 0.0f;                             // fade-in, grows to 1
  bool onTarget = false;                           // the aim's flight goes through the goal volume
  engine::Handle<engine::BoxCollider> goalVolume;  // found by name on the first aimed frame

  static constexpr engine::Color OFF_TARGET{1.0f, 1.0f, 1.0f, 0.65f};
  static constexpr engine::Color ON_TARGET{0.35f, 1.0f, 0.45f, 0.95f};

  void OnTick() override;
};

}  // namespace game
