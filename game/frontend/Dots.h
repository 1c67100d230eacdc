#pragma once

// An animated ellipsis on the text label of its own object: from the moment the script is
// created it steps through ".", ". .", ". . ." twice, half a second of scaled time each, and
// then keeps ". . .". Only a new creation starts it again; the object's being hidden and shown
// again does not.

#include "engine/core/Engine.h"

namespace game {

class Dots : public engine::Script {
 public:
  static constexpr float STEP_SECONDS = 0.5f;

  void OnCreate() override;
  engine::TimedSequence Animate();
};

}  // namespace game
