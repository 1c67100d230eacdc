#pragma once

// Pulses its object's scale, to draw the eye to a control (the fill screen's get control).

#include "engine/core/Engine.h"

namespace game {

class Wiggle : public engine::Script {
 public:
  float amplitude = 0.25f;

  // Scale += (1, 1, 1) * sin(4 t) * frame time * amplitude, t the scaled time since start: the
  // scale swings within a band amplitude / 2 wide and does not drift.
  void OnTick() override;
};

}  // namespace game
