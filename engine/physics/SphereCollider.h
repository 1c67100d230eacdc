#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  ColliderKind Kind() const override { return ColliderKind::Sphere; }
  // Scaled by the largest absolute component of the object's world scale.
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float WorldRadius() const;
  Vector3 ClosestPoint(Vector3 p) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
