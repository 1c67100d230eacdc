#pragma once

#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider final : public Collider {
 public:
  ColliderKind Kind() const override { return ColliderKind::Capsule; }
  // The radius scales with the larger of the two scale components across the axis.
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // Total length along the direction axis, end caps included (never less than two radii).
  float Height() const { return height_; }
  void SetHeight(float height);
  CapsuleAxis Direction() const { return direction_; }
  void SetDirection(CapsuleAxis axis);
  // After scaling: the radius and half the length of the inner segment.
  float WorldRadius() const;
  float WorldHalfSegment() const;
  float WorldRadiusFor(Vector3 worldScale) const;
  float WorldHalfSegmentFor(Vector3 worldScale) const;
  Vector3 ClosestPoint(Vector3 p) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleAxis direction_ = CapsuleAxis::Y;
};

}  // namespace engine
