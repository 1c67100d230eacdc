/*
 * Drops expired points from the front and appends new ones at the back, so the list stays in order
 * of birth.
 */
#include "engine/render/Trail.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

void Trail::Simulate(double now) {
  auto expired = [&](const Point& p) { return now - p.birth > static_cast<double>(lifetime); };
  points_.erase(points_.begin(), std::find_if_not(points_.begin(), points_.end(), expired));
  if (!emitting_ || !Enabled() || !Object().ActiveInHierarchy()) return;
  Vector3 head = Object().Position();
  // Compares squared lengths: at 0.1 the threshold is 0.01.
  if (points_.empty() ||
      (head - points_.back().position).SqrMagnitude() >= minVertexDistance * minVertexDistance)
    points_.push_back({head, now});
}

}  // namespace engine
