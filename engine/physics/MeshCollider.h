#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// The convex hull of a set of points in the object's local space. Solid on a dynamic body it is
// the shape continuous detection can sweep.
class MeshCollider final : public Collider {
 public:
  ColliderKind Kind() const override { return ColliderKind::ConvexMesh; }
  const std::vector<Vector3>& Points() const { return points_; }
  void SetPoints(std::vector<Vector3> points);
  // Nearest surface point by GJK; p itself inside the hull.
  Vector3 ClosestPoint(Vector3 p) const override;

 private:
  std::vector<Vector3> points_;
};

}  // namespace engine
