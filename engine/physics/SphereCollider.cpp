/*
 * Gives a sphere collider its world-space size and its closest-point query; the sphere stays round
 * under uneven scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

float SphereCollider::WorldRadius() const {
  Vector3 s = Object().LossyScale();
  // Radius 0.5 under scale (1, -3, 2) gives 1.5.
  return std::fabs(radius_) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Vector3 SphereCollider::ClosestPoint(Vector3 p) const {
  Vector3 c = WorldCenter();
  Vector3 d = p - c;
  float len = d.Magnitude();
  float r = WorldRadius();
  // Points inside are their own answer; this also keeps a zero length out of the division below.
  if (len <= r) return p;
  return c + d * (r / len);
}

}  // namespace engine
