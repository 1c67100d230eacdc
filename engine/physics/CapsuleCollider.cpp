/*
 * Scales a capsule by its object's world scale and answers nearest-point queries on the result.
 * The For variants take the scale as an argument, so shape building and ClosestPoint share the
 * same arithmetic. A setter that really changes a value reports it through ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {

namespace {
int Index(CapsuleAxis a) { return static_cast<int>(a); }
}  // namespace

void CapsuleCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (height == height_) return;
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleAxis axis) {
  if (axis == direction_) return;
  direction_ = axis;
  ShapeChanged();
}

float CapsuleCollider::WorldRadiusFor(Vector3 s) const {
  int a = Index(direction_);
  // With Y (1) as the axis these pick components 2 and 0, Z and X.
  float across = std::max(std::fabs(s[(a + 1) % 3]), std::fabs(s[(a + 2) % 3]));
  return std::fabs(radius_) * across;
}

float CapsuleCollider::WorldHalfSegmentFor(Vector3 s) const {
  float r = WorldRadiusFor(s);
  float length = std::fabs(height_ * s[Index(direction_)]);
  // Height 2 and radius 0.5 leave 0.5; a height below two radii gives 0, a ball.
  return std::max(length * 0.5f - r, 0.0f);
}

float CapsuleCollider::WorldRadius() const { return WorldRadiusFor(Object().LossyScale()); }
float CapsuleCollider::WorldHalfSegment() const { return WorldHalfSegmentFor(Object().LossyScale()); }

Vector3 CapsuleCollider::ClosestPoint(Vector3 p) const {
  const SceneObject& obj = Object();
  Vector3 s = obj.LossyScale();
  Vector3 axis;
  axis[Index(direction_)] = 1.0f;
  axis = obj.Rotation() * axis;
  Vector3 c = WorldCenter();
  float half = WorldHalfSegmentFor(s);
  float r = WorldRadiusFor(s);
  float t = std::clamp(Vector3::Dot(p - c, axis), -half, half);
  Vector3 q = c + axis * t;
  Vector3 d = p - q;
  float len = d.Magnitude();
  // Also keeps len 0 out of the division below, since r is not negative.
  if (len <= r) return p;
  return q + d * (r / len);
}

}  // namespace engine
