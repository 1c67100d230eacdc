/*
 * Finds the closest point by taking the query into the box's unrotated frame, clamping each axis
 * to the scaled half extents and rotating the result back.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {

void BoxCollider::SetSize(Vector3 size) {
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

Vector3 BoxCollider::ClosestPoint(Vector3 p) const {
  const SceneObject& obj = Object();
  Vector3 s = obj.LossyScale();
  // The absolute value keeps extents positive under a mirroring scale: size 2 at scale -3 gives 3.
  Vector3 he(std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f,
             std::fabs(size_.z * s.z) * 0.5f);
  Quaternion rot = obj.Rotation();
  Vector3 c = WorldCenter();
  Vector3 local = rot.Inverse() * (p - c);
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(local[i]) > he[i]) {
      inside = false;
      local[i] = local[i] > 0.0f ? he[i] : -he[i];
    }
  }
  // Returning p itself spares an inside point the rounding of the rotation there and back.
  if (inside) return p;
  return c + rot * local;
}

}  // namespace engine
