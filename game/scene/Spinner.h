#pragma once

// Rocks its object about the screen axis: the searching ball of the opponent search.

#include <cmath>

#include "engine/core/Engine.h"

namespace game {

class Spinner : public engine::Script {
 public:
  float degreesPerSecond = 220.0f;
  void OnTick() override {
    engine::SceneObject& o = Object();
    o.SetLocalEulerAngles(o.LocalEulerAngles() +
                          engine::Vector3(0, 0, -degreesPerSecond * GetEngine().GetTime().DeltaTime()));
  }
};

}  // namespace game
