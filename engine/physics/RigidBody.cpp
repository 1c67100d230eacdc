/*
 * Keeps a body's settings in plain fields and hands changes to the PhysicsWorld, while velocity
 * goes straight to the Bullet body once a record (rec_) exists. Forces and torques take a slower
 * path: they add up in pending fields and do not touch Bullet's velocity here. Two pointers gate
 * the work: world_ is set on attach and cleared on detach, and rec_ leads to the Bullet body.
 * Setters therefore work with neither, storing values in the fields.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_internal;

namespace {
// Keeps mass_ above zero, since AddForce divides impulses by it. SetMass(0) or a negative mass
// stores 1e-7.
constexpr float MIN_MASS = 1e-7f;
}  // namespace

RigidBody::~RigidBody() = default;

void RigidBody::OnAttached() {
  world_ = PhysicsWorld::Of(GetEngine());
  if (world_)
    world_->Register(*this);
  else
    GetEngine().GetLog().Warning("Physics: rigid body on \"" + Object().Name() +
                                 "\" ignored: the engine has no physics world");
}

void RigidBody::OnDetached() {
  if (world_) world_->Unregister(*this);
  world_ = nullptr;
}

void RigidBody::OnActiveChanged(bool) {
  if (world_) world_->NoteChanged(*this);
}

// A new parent can change which body owns a collider, so the world is told that the topology is
// stale.
void RigidBody::OnHierarchyChanged() {
  if (world_) world_->MarkTopologyDirty();
}

void RigidBody::SetMass(float mass) {
  mass = std::max(mass, MIN_MASS);
  if (mass == mass_) return;
  mass_ = mass;
  if (world_) world_->ApplyBodySettings(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  // Pushes queued while dynamic are dropped, otherwise they would still be waiting when the body
  // turns dynamic again.
  if (kinematic)
    pendingForce_ = pendingTorque_ = pendingDv_ = pendingDw_ = pendingAngularImpulse_ = Vector3::Zero();
  if (world_) world_->ApplyKinematicSwitch(*this);
}

void RigidBody::SetUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  if (world_) world_->ApplyBodySettings(*this);
}

void RigidBody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (world_) world_->ApplyBodySettings(*this);
}

void RigidBody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (world_) world_->ApplyBodySettings(*this);
}

void RigidBody::SetCollisionDetection(CollisionDetection mode) {
  if (mode == detection_) return;
  detection_ = mode;
  if (world_) world_->ApplyBodySettings(*this);
}

Vector3 RigidBody::Velocity() const { return rec_ ? FromBt(rec_->rb->getLinearVelocity()) : velocity_; }

// Without a record the value waits in velocity_, which Velocity() then reads. With one, Bullet
// holds the value and velocity_ is left as it was.
void RigidBody::SetVelocity(Vector3 v) {
  if (kinematic_) return;
  if (!rec_) {
    velocity_ = v;
    return;
  }
  rec_->rb->setLinearVelocity(ToBt(v));
  if (rec_->inWorld) rec_->rb->activate(true);
}

Vector3 RigidBody::AngularVelocity() const {
  return rec_ ? FromBt(rec_->rb->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vector3 w) {
  if (kinematic_) return;
  if (!rec_) {
    angularVelocity_ = w;
    return;
  }
  rec_->rb->setAngularVelocity(ToBt(w));
  if (rec_->inWorld) rec_->rb->activate(true);
}

// The four modes reduce to two sums, a force and a velocity change. With mass 2, an Acceleration
// of 3 queues force 6 and an Impulse of 10 queues a velocity change of 5. The mass at the time of
// the call counts; a later SetMass does not rescale what is queued.
void RigidBody::AddForce(Vector3 force, ForceMode mode) {
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Acceleration: pendingForce_ += force * mass_; break;
    case ForceMode::Impulse: pendingDv_ += force / mass_; break;
    case ForceMode::VelocityChange: pendingDv_ += force; break;
  }
  if (rec_ && rec_->inWorld) rec_->rb->activate(true);
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    // Angular acceleration over one fixed step is already a velocity change, so no inertia is
    // needed. Impulse does need it and is summed separately.
    case ForceMode::Acceleration: pendingDw_ += torque * Time::FIXED_STEP; break;
    case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
    case ForceMode::VelocityChange: pendingDw_ += torque; break;
  }
  if (rec_ && rec_->inWorld) rec_->rb->activate(true);
}

// Without a record there is no inertia tensor, so queued angular impulses are left out of the
// result.
Vector3 RigidBody::PendingAngularVelocityChange() const {
  if (!rec_) return pendingDw_;
  return pendingDw_ + FromBt(rec_->rb->getInvInertiaTensorWorld() * ToBt(pendingAngularImpulse_));
}

bool RigidBody::IsSleeping() const {
  return rec_ && rec_->inWorld && !kinematic_ && rec_->rb->getActivationState() == ISLAND_SLEEPING;
}

// Velocities are zeroed first so the body does not resume its old motion on waking. Queued forces
// stay queued.
void RigidBody::Sleep() {
  if (!rec_ || !rec_->inWorld || kinematic_) return;
  rec_->rb->setLinearVelocity(btVector3(0, 0, 0));
  rec_->rb->setAngularVelocity(btVector3(0, 0, 0));
  rec_->rb->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
  if (rec_ && rec_->inWorld) rec_->rb->activate(true);
}

Vector3 RigidBody::WorldCenterOfMass() const {
  if (!rec_ || !rec_->inWorld) return (ObjectPose(Object()) * (rec_ ? rec_->comLocal : Pose{})).position;
  return FromBt(rec_->rb->getCenterOfMassPosition());
}

// rec_->inertia is per unit of mass. Without a record, 1/6 per axis is used, that of a solid unit
// cube: mass 3 gives 0.5.
Vector3 RigidBody::InertiaTensor() const { return (rec_ ? rec_->inertia : Vector3(1, 1, 1) / 6.0f) * mass_; }

bool RigidBody::InWorld() const { return rec_ && rec_->inWorld; }

RigidBody* AddRigidBody(SceneObject& obj) {
  if (obj.GetComponent<RigidBody>()) {
    obj.GetEngine().GetLog().Warning("\"" + obj.Name() +
                                     "\" already has a rigid body; not adding a second one");
    return nullptr;
  }
  return obj.AddComponent<RigidBody>();
}

RigidBody& GetOrAddRigidBody(SceneObject& obj) {
  if (RigidBody* b = obj.GetComponent<RigidBody>()) return *b;
  return *obj.AddComponent<RigidBody>();
}

}  // namespace engine
