/*
 * Holds the points of a convex hull and finds the nearest hull point by building a temporary
 * Bullet hull on each call and running GJK on it.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_internal;

void MeshCollider::SetPoints(std::vector<Vector3> points) {
  points_ = std::move(points);
  ShapeChanged();
}

Vector3 MeshCollider::ClosestPoint(Vector3 p) const {
  if (points_.empty()) return WorldCenter();
  const SceneObject& obj = Object();
  Vector3 s = obj.LossyScale();
  btConvexHullShape hull;
  // Scale goes into the points because the transform below holds only position and rotation.
  for (Vector3 q : points_) hull.addPoint(ToBt(Vector3::Scale(q, s)), false);
  hull.recalcLocalAabb();
  hull.setMargin(0);
  btTransform t = ToBt(Pose{WorldCenter(), obj.Rotation()});
  btGjkEpaSolver2::sResults result;
  // A sphere of radius 0 makes the query a bare point.
  btScalar d = btGjkEpaSolver2::SignedDistance(ToBt(p), 0, &hull, t, result);
  if (d <= 0 || result.status != btGjkEpaSolver2::sResults::Separated) return p;
  return FromBt(result.witnesses[0]);
}

}  // namespace engine
