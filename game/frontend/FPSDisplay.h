#pragma once

// The frame-time overlay: a smoothed frame time and the frame rate it makes, in white in the
// screen's top-left corner, drawn in the immediate-mode GUI pass. It measures unscaled time, so
// the aiming slow motion does not change what it shows.
//
// The script being enabled is the overlay being on: the settings toggle switches it, and the
// --fps command line starts every scene with it on.

#include <string>

#include "engine/core/Engine.h"

namespace game {

class FPSDisplay : public engine::Script {
 public:
  // Set from the command line before the first scene; read by the scene builder.
  static bool forcedOn;

  float deltaTime = 0.0f;  // smoothed unscaled frame time, seconds

  void OnTick() override;
  void OnGui() override;

  // "16.7 ms (60 fps)" for a smoothed frame time of 1/60 s.
  static std::string Text(float deltaTime);
};

}  // namespace game
