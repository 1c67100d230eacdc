#pragma once

// Colliders: the shapes of the physics world, attached to scene objects.
//
// A collider belongs to the nearest rigid body among its object and the object's ancestors (the
// body's solid colliders form one compound shape). With no body it is a static collider; a static
// collider still follows its transform when scripts move it. Sizes scale with the object's world
// scale. Changes of the enabled flag, the trigger flag, sizes, activation and hierarchy take
// effect at the next physics step. A collider that stops taking part (disabled, deactivated,
// destroyed, trigger flag switched, moved to another body) ends its overlaps without exit events.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_internal {
struct ColliderRec;
struct Impl;
}  // namespace physics_internal

enum class ColliderKind { Box, Sphere, Capsule, ConvexMesh };

class Collider : public Component {
 public:
  ~Collider() override;

  virtual ColliderKind Kind() const = 0;

  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);

  // Offset of the shape in the object's local space (scaled with the object).
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);

  const PhysicsMaterial& Material() const { return material_; }
  void SetMaterial(const PhysicsMaterial& material);

  // The body this collider belongs to as of now (own object first, then ancestors), or null.
  RigidBody* AttachedRigidBody() const;

  // The point of the collider's surface closest to p (world space), or p itself when p lies
  // inside. Computed from the current transform; the enabled flag does not matter.
  virtual Vector3 ClosestPoint(Vector3 p) const = 0;

  // World pose of the shape: the object's position plus the scaled, rotated centre offset.
  Vector3 WorldCenter() const;

  // Tests: whether the collider takes part in the physics world since the last step.
  bool InWorld() const;

 protected:
  Collider() = default;
  // Subclasses call this when a size changes.
  void ShapeChanged();

  void OnAttached() override;
  void OnEnabledChanged() override;
  void OnActiveChanged(bool activeInHierarchy) override;
  void OnHierarchyChanged() override;
  void OnDetached() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_internal::Impl;
  PhysicsWorld* world_ = nullptr;
  physics_internal::ColliderRec* rec_ = nullptr;
  bool trigger_ = false;
  Vector3 center_;
  PhysicsMaterial material_;
};

}  // namespace engine
