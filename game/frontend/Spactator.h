#pragma once

// A crowd figure in the stands: at start most figures are hidden, the rest get a skin colour
// and a shirt of their own, and the ones level with the end zone hop while the offense has
// scored or the match is won.
//
// Every draw comes from the engine's presentation stream: a crowd of hundreds must not move
// the game's own random sequence.

#include "engine/core/Engine.h"

namespace engine {
class Random;
}

namespace game {

class Spactator : public engine::Script {
 public:
  static constexpr float HIDDEN_SHARE = 0.6f;    // chance that a figure is not shown at all
  static constexpr float STILL_BELOW_Z = 65.0f;  // figures nearer the offense's start never hop

  engine::Color skin1;  // ends of the skin-colour range, for the mesh on the first child
  engine::Color skin2;
  engine::Vector3 startPos;  // where the figure stood at start: the bottom of every hop
  float rnd_ = 0.0f;         // the figure's own hop rate, in [0, 1]
  float timer = 0.0f;        // scaled seconds of hopping so far

  void OnStart() override;
  void OnTick() override;

  // A hue moved by `shift` and brought back into [0, 1] by adding or subtracting 1.
  static float ShiftHue(float hue, float shift);

  // A figure's look from its four draws, taken in this order whether it is shown or not.
  struct Look {
    bool hidden = false;
    engine::Color skin;   // for the head
    engine::Color shirt;  // the shirt's colour with its hue shifted, opaque
    engine::Color glow;   // the shirt's emission: the colour / 6, all four channels
    float rnd = 0.0f;     // the hop rate, in [0, 1]
  };
  static Look DrawLook(engine::Random& rng, engine::Color shirt, engine::Color skin1, engine::Color skin2);
  // How far above its start a figure is after `timer` seconds of hopping at rate `rnd`.
  static float HopHeight(float timer, float rnd);
};

}  // namespace game
