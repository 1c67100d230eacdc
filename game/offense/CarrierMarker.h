#pragma once

// The mark over the ball carrier's helmet: from the camera behind the offense the ball in his
// hands is hidden by his back, so a bright pointer hovers over whoever holds it. It shows while
// the ball is carried (in the line-up, during the run and the field-goal aim) and hides while a
// pass is in the air, once the shot is away and once the ball is lost.
//
// It only moves its own object and switches its own renderers: nothing of the play reads it.

#include "engine/core/Script.h"

namespace game {

class PlayerController;

class CarrierMarker : public engine::Script {
 public:
  engine::Handle<PlayerController> offense;
  float height = 1.45f;  // above the carrier's origin (his hips), units: just over the helmet
  float bob = 0.12f;     // up and down, units
  float bobRate = 4.0f;  // radians per second of unscaled time, so it keeps moving in slow motion

  void OnTick() override;

  bool Shown() const { return shown_; }

 private:
  void Show(bool on);
  bool shown_ = true;
};

}  // namespace game
