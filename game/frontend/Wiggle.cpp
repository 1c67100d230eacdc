/*
 * Adds a sine step to the object's current scale each tick; the frame time in it keeps the pulse
 * nearly independent of frame rate.
 */
#include "game/frontend/Wiggle.h"

#include <cmath>

namespace game {

using namespace engine;

void Wiggle::OnTick() {
  const Time& time = GetEngine().GetTime();
  SceneObject& o = Object();
  o.SetLocalScale(o.LocalScale() +
                  Vector3::One() * (std::sin(4.0f * time.TimeSinceStart()) * time.DeltaTime() * amplitude));
}

}  // namespace game
