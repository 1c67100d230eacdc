#pragma once

// A rigid body: makes its object, with the solid colliders on it and on descendants that have no
// body of their own, one simulated compound body.
//
// The body is usable as soon as it is added: velocity, forces and flags can be set at once. It
// joins the world at the next physics step with the object's pose at that moment. Dynamic bodies
// write their pose back to the object after every step; a script that moves the object teleports
// the body (its velocity is kept). Kinematic bodies follow their transform and push dynamic bodies
// with the velocity of that motion; forces, gravity and velocity writes do not affect them.
//
// Defaults: mass 1, drag 0, angular drag 0.05, gravity on, dynamic, discrete detection.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
class SceneObject;
namespace physics_internal {
struct BodyRec;
struct Impl;
}  // namespace physics_internal

class RigidBody final : public Component {
 public:
  // Listed: ownership of colliders and joints is a walk up the hierarchy asking each object for
  // its body, which then is a bit test.
  using ListedAs = RigidBody;
  RigidBody() { JoinKind<RigidBody>(); }
  ~RigidBody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);  // kept above a small positive minimum

  // Switching is immediate: a velocity written straight after turning dynamic is the body's
  // velocity, with nothing left over from the kinematic motion.
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);

  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool on);

  // Per second: the velocity loses the fraction drag * dt / (1 + drag * dt) every step.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  CollisionDetection GetCollisionDetection() const { return detection_; }
  void SetCollisionDetection(CollisionDetection mode);

  // World velocity of the centre of mass, units per second. A write is read back at once;
  // queued forces and velocity changes show only after the next step. Writes to a kinematic body
  // are ignored.
  Vector3 Velocity() const;
  void SetVelocity(Vector3 v);
  // World angular velocity, radians per second about the axis.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 w);

  // Queued for the next step (see ForceMode). Ignored on kinematic bodies. Wakes the body.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  // A sleeping body is not simulated until something touches it or a script wakes it (forces,
  // velocity writes and teleports wake it).
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // Centre of mass in world space (the object origin for a body without solid colliders).
  Vector3 WorldCenterOfMass() const;
  // Principal moments of inertia in the body's principal frame.
  Vector3 InertiaTensor() const;

  // Introspection of what the next step will apply: force in newtons (Acceleration mode
  // included as m * a), torque, and the queued changes of velocity and angular velocity.
  Vector3 PendingForce() const { return pendingForce_; }
  Vector3 PendingTorque() const { return pendingTorque_; }
  Vector3 PendingVelocityChange() const { return pendingDv_; }
  Vector3 PendingAngularVelocityChange() const;

  // Tests: whether the body takes part in the physics world since the last step.
  bool InWorld() const;

 protected:
  void OnAttached() override;
  void OnActiveChanged(bool activeInHierarchy) override;
  void OnHierarchyChanged() override;
  void OnDetached() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_internal::Impl;
  PhysicsWorld* world_ = nullptr;
  physics_internal::BodyRec* rec_ = nullptr;
  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  CollisionDetection detection_ = CollisionDetection::Discrete;
  // Used before the world knows the body (no physics module).
  Vector3 velocity_;
  Vector3 angularVelocity_;
  Vector3 pendingForce_;
  Vector3 pendingTorque_;
  Vector3 pendingDv_;
  Vector3 pendingAngularImpulse_;  // world-space, turned into dw with the inertia at the step
  Vector3 pendingDw_;              // angular velocity change, mass ignored
};

// Adds a body unless the object already has one: then nothing is added, a warning is logged and
// the result is null.
RigidBody* AddRigidBody(SceneObject& obj);
// The object's own body, added if it has none.
RigidBody& GetOrAddRigidBody(SceneObject& obj);

}  // namespace engine
