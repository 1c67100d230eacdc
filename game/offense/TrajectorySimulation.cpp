#include "game/offense/TrajectorySimulation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

namespace {

// Whether a ball reaching `reach` from its centre touches the box collider (in its object's
// frame, unscaled) anywhere on its way from a to b.
bool SegmentThroughBox(const BoxCollider& box, Vector3 a, Vector3 b, float reach) {
  const SceneObject& o = box.Object();
  Vector3 p = o.InverseTransformPoint(a) - box.Center();
  Vector3 d = o.InverseTransformPoint(b) - box.Center() - p;
  Vector3 half = box.Size() * 0.5f + Vector3::One() * reach;
  float enter = 0.0f, leave = 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-6f) {
      if (std::fabs(p[k]) > half[k]) return false;
      continue;
    }
    float t0 = (-half[k] - p[k]) / d[k], t1 = (half[k] - p[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// Flight beyond the drawn line, in the line's own steps, before the verdict gives up: more than
// a shot from anywhere on the field needs to reach the back of the volume or the ground.
constexpr int MAX_EXTRA_STEPS = 400;

}  // namespace

void TrajectorySimulation::OnTick() {
  if (!isActive) {
    onTarget = false;  // no aim, no verdict
    return;
  }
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
  auto next = [&](Vector3 from) {
    float speed = v.Magnitude();
    float t = speed > 0.0f ? segmentScale / speed : 0.0f;
    v += (gravity + pc->extraForce) * t;
    return from + v * t + pc->ballShift / static_cast<float>(segmentCount);
  };
  for (int i = 1; i < segmentCount; ++i) p[static_cast<size_t>(i)] = next(p[static_cast<size_t>(i - 1)]);

  if (!goalVolume)
    if (SceneObject* volume = e.FindObject("FieldGoalVolume"))
      goalVolume = volume->GetComponent<BoxCollider>();
  onTarget = false;
  if (BoxCollider* box = goalVolume.Get()) {
    Vector3 back = box->Object().TransformPoint(box->Center() + Vector3(0, 0, box->Size().z * 0.5f));
    // The trigger counts the ball's hull, not its centre: as far as the hull reaches, whichever
    // way the spinning ball points.
    float reach = 0.0f;
    if (auto* hull = Object().GetComponent<MeshCollider>())
      for (Vector3 q : hull->Points()) reach = std::max(reach, q.Magnitude());
    Vector3 a = p.front();
    for (size_t i = 1; i < p.size() + MAX_EXTRA_STEPS && !onTarget; ++i) {
      Vector3 b = i < p.size() ? p[i] : next(a);
      onTarget = SegmentThroughBox(*box, a, b, reach);
      if (b.z > back.z || b.y < 0.0f) break;  // past the posts, or down on the grass
      a = b;
    }
  }
  Color c = onTarget ? ON_TARGET : OFF_TARGET;
  line->SetColors(Color(c.r, c.g, c.b, c.a * colorK), Color(c.r, c.g, c.b, 0));
  line->SetPositions(std::move(p));
}

}  // namespace game
