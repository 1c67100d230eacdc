#include "game/offense/TrajectorySimulation.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

void TrajectorySimulation::OnTick() {
  if (!isActive) return;
  Engine& e = GetEngine();
  float dt = e.GetTime().DeltaTime();
  if (colorK < 1.0f) colorK += 2.5f * dt;
  playerFire = Object().Root().GetComponent<PlayerController>();
  PlayerController* pc = playerFire.Get();
  if (!pc || !pc->curHolder) return;
  LineRenderer* line = sightLine.Get();
  if (!line) return;

  PhysicsWorld* physics = PhysicsWorld::Of(e);
  Vector3 gravity = physics ? physics->Gravity() : Vector3(0, -9.81f, 0);
  std::vector<Vector3> p(static_cast<size_t>(std::max(segmentCount, 1)));
  p[0] = pc->curHolder->Position() + Vector3(0, 0.4f, 1.75f);
  // The speed the release force gives a body of mass 1 over one physics step.
  Vector3 v = pc->fireDir * pc->fireStrength * e.GetTime().FixedDeltaTime();
  for (int i = 1; i < segmentCount; ++i) {
    float speed = v.Magnitude();
    float t = speed > 0.0f ? segmentScale / speed : 0.0f;
    v += (gravity + pc->extraForce) * t;
    p[static_cast<size_t>(i)] =
        p[static_cast<size_t>(i - 1)] + v * t + pc->ballShift / static_cast<float>(segmentCount);
  }
  line->SetColors(Color(1, 1, 1, 0.65f * colorK), Color(1, 1, 1, 0));
  line->SetPositions(std::move(p));
}

}  // namespace game
