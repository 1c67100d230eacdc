// The part of the step that brings the Bullet world up to date with the scene: ownership of
// colliders, shapes, bodies, joints, poses pushed from transforms, queued velocity changes, and
// dynamic poses written back after the step.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine::physics_internal {

namespace {

// Bullet puts a body to sleep once it stayed below both speeds for two seconds. Its defaults
// (0.8 units/s, 1 rad/s) freeze slow slides and rolls visibly; these let a figure settle first.
constexpr float SLEEP_LINEAR = 0.12f;
constexpr float SLEEP_ANGULAR = 0.15f;

// Bullet damps by v *= (1 - d)^dt; this gives the per-step factor 1 / (1 + drag * dt).
float DragToDamping(float drag, float dt) {
  if (drag <= 0.0f) return 0.0f;
  float d = 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
  return std::clamp(d, 0.0f, 1.0f);
}

void ApplyMaterial(btCollisionObject& o, const PhysicsMaterial& m) {
  o.setFriction(m.friction);
  o.setRestitution(m.bounciness);
  o.setUserIndex2(static_cast<int>(m.frictionCombine) | (static_cast<int>(m.bounceCombine) << 4));
}

int Depth(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
  return d;
}

bool Near(const Pose& a, const Pose& b) { return a == b; }

// A kinematic body without a solid shape touches nothing and holds nothing that moves: it stays
// out of the world (no broadphase proxy, no bounds to refresh, no kinematic state to save) until
// a collider of its own is enabled, it turns dynamic, or a dynamic body hangs on it by a joint.
bool Parks(const BodyRec& rec) {
  return rec.body->IsKinematic() && rec.children.empty() && !rec.anchorsDynamic;
}

Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
  btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btQuaternion q;
  m.getRotation(q);
  return FromBt(q).Normalized();
}

Vector3 AnyPerpendicular(Vector3 n) {
  Vector3 t = std::fabs(n.y) < 0.9f ? Vector3::Up() : Vector3::Right();
  return Vector3::Cross(t, n).Normalized();
}

}  // namespace

void Impl::Synchronise() {
  for (BodyRec* b : bodies)
    if (b->body->IsMarkedForDestruction() && !b->markedSeen) {
      b->markedSeen = true;
      topologyDirty = true;
    }
  if (topologyDirty) UpdateOwnership();

  if (matrixDirty) {
    // Pairs are filtered only when they are created: re-add everything with the new rows.
    matrixDirty = false;
    for (ColliderRec* c : colliders)
      if (c->inWorld && c->OwnObject()) {
        RemoveOwnObject(*c);
        AddOwnObject(*c);
      }
    for (BodyRec* b : bodies)
      if (b->inWorld) {
        world->removeRigidBody(b->rb);
        world->addRigidBody(b->rb, static_cast<int>(1u << b->layer), static_cast<int>(Row(b->layer)));
      }
  }

  if (anchorsDirty) UpdateAnchors();

  // Each pass goes over the live records only, in the order they were added; a record whose
  // sync leaves nothing to do until a notice drops out. Records are woken by the passes before
  // them (a collider marking its body's structure, a body joining that a joint waits for).
  auto pass = [](auto& list, auto&& sync) {
    list.Merge();
    auto& live = list.live;
    size_t kept = 0;
    for (size_t i = 0; i < live.size(); ++i) {
      auto* rec = live[i];
      if (sync(*rec))
        live[kept++] = rec;
      else
        rec->live = false;
    }
    live.resize(kept);
  };
  pass(liveColliders, [this](ColliderRec& c) { return SyncCollider(c); });
  pass(liveBodies, [this](BodyRec& b) {
    if (SyncBody(b)) return true;
    ResetSettling(b);  // what the settling pass does to every body out of the world
    return false;
  });
  pass(liveJoints, [this](JointRec& j) { return SyncJoint(j); });
  for (BodyRec* b : liveBodies.live) ApplyQueued(*b);
#ifndef NDEBUG
  CheckIdle();
#endif
}

void Impl::WakeAll() {
  for (ColliderRec* c : colliders) Wake(*c);
  for (BodyRec* b : bodies) Wake(*b);
  for (JointRec* j : joints) Wake(*j);
}

void Impl::UpdateAnchors() {
  anchorsDirty = false;
  for (BodyRec* b : bodies) {
    b->anchorsBefore = b->anchorsDynamic;
    b->anchorsDynamic = false;
  }
  for (JointRec* j : joints) {
    RigidBody* conn = j->joint->connected_.Get();
    BodyRec* a = j->own;
    BodyRec* c = conn ? conn->rec_ : nullptr;
    if (!a || !c) continue;
    if (!c->body->IsKinematic()) a->anchorsDynamic = true;
    if (!a->body->IsKinematic()) c->anchorsDynamic = true;
  }
  // A parked body whose figure turned dynamic joins the world.
  for (BodyRec* b : bodies)
    if (b->anchorsDynamic != b->anchorsBefore) Wake(*b);
}

void Impl::CheckIdle() const {
  for (const ColliderRec* c : colliders)
    if (!c->live) assert(!c->inWorld && !Eligible(*c->collider) && c->trigger == c->collider->IsTrigger());
  for (const BodyRec* b : bodies)
    if (!b->live) assert(!b->inWorld && (!Eligible(*b->body) || (!b->structureDirty && Parks(*b))));
  for (const JointRec* j : joints)
    if (!j->live) assert(!j->constraint && j->haveFrames && j->own && !j->own->inWorld);
}

void Impl::UpdateOwnership() {
  topologyDirty = false;
  anchorsDirty = true;
  WakeAll();
  for (BodyRec* b : bodies) b->depth = Depth(b->body->Object());
  for (JointRec* j : joints) {
    RigidBody* own = j->joint->Object().GetComponent<RigidBody>();
    j->own = own && !own->IsMarkedForDestruction() ? own->rec_ : nullptr;
  }
  for (ColliderRec* c : colliders) {
    BodyRec* owner = nullptr;
    for (SceneObject* o = &c->collider->Object(); o; o = o->Parent()) {
      RigidBody* b = o->GetComponent<RigidBody>();
      if (b && b->rec_ && !b->IsMarkedForDestruction()) {
        owner = b->rec_;
        break;
      }
    }
    if (owner == c->owner) continue;
    LeaveWorld(*c);
    ++c->epoch;  // a collider that changes body starts its overlaps afresh
    if (c->owner) {
      std::erase(c->owner->owned, c);
      DirtyStructure(*c->owner);
    }
    c->owner = owner;
    if (owner) {
      auto pos = std::lower_bound(owner->owned.begin(), owner->owned.end(), c,
                                  [](const ColliderRec* x, const ColliderRec* y) { return x->key < y->key; });
      owner->owned.insert(pos, c);
      DirtyStructure(*owner);
    }
  }
}

void Impl::LeaveWorld(ColliderRec& rec) {
  if (!rec.inWorld) return;
  ++rec.epoch;
  rec.hasPrev = false;
  if (rec.OwnObject())
    RemoveOwnObject(rec);
  else
    ReleaseBodyShape(*rec.owner);
  rec.inWorld = false;
}

void Impl::AddOwnObject(ColliderRec& rec) {
  if (!rec.object) {
    rec.object = new btCollisionObject();
    rec.object->setUserIndex(TAG_COLLIDER);
    rec.object->setUserPointer(&rec);
  }
  btCollisionObject& o = *rec.object;
  o.setCollisionShape(rec.build.shape);
  int flags =
      o.getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Kept out of Bullet's islands either way: a static collider, or one carried by its body.
  flags |= rec.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o.setCollisionFlags(flags);
  // Triggers stay awake so that their pairs are looked at every step; static solids rest, so
  // that Bullet skips them against sleeping bodies.
  o.forceActivationState(rec.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  ApplyMaterial(o, rec.collider->Material());
  rec.objectPose = rec.ShapePose();
  o.setWorldTransform(ToBt(rec.objectPose));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  rec.layer = rec.collider->Object().Layer();
  world->addCollisionObject(&o, static_cast<int>(1u << rec.layer), static_cast<int>(Row(rec.layer)));
  rec.inWorld = true;
}

void Impl::RemoveOwnObject(ColliderRec& rec) {
  if (rec.object && rec.inWorld) world->removeCollisionObject(rec.object);
  rec.inWorld = false;
}

bool Impl::SyncCollider(ColliderRec& rec) {
  Collider& c = *rec.collider;
  bool eligible = Eligible(c);
  bool wantTrigger = c.IsTrigger();
  if (rec.inWorld && (!eligible || wantTrigger != rec.trigger)) LeaveWorld(rec);
  if (wantTrigger != rec.trigger) {
    ++rec.epoch;
    rec.trigger = wantTrigger;
    if (rec.owner) DirtyStructure(*rec.owner);
  }
  // Out of the world with its flags taken: nothing to do until it is enabled or activated.
  if (!eligible) return false;

  Vector3 scale = c.Object().LossyScale();
  if (!(scale == rec.builtScale)) rec.shapeDirty = true;
  if (rec.shapeDirty) {
    if (rec.inWorld) {
      if (rec.OwnObject())
        RemoveOwnObject(rec);
      else
        ReleaseBodyShape(*rec.owner);
    }
    delete rec.build.shape;
    rec.build = BuildShape(c, scale);
    rec.builtScale = scale;
    rec.shapeDirty = false;
    if (rec.owner && !rec.trigger) DirtyStructure(*rec.owner);
  }

  if (rec.OwnObject()) {
    if (rec.inWorld && rec.layer != c.Object().Layer()) RemoveOwnObject(rec);
    if (!rec.inWorld)
      AddOwnObject(rec);
    else
      PushColliderPose(rec, !rec.trigger);
  } else if (!rec.inWorld) {
    DirtyStructure(*rec.owner);
  }
  return true;
}

void Impl::PushColliderPose(ColliderRec& rec, bool updateBounds) {
  Pose p = rec.ShapePose();
  if (Near(p, rec.objectPose)) return;
  rec.objectPose = p;
  rec.object->setWorldTransform(ToBt(p));
  if (updateBounds) world->updateSingleAabb(rec.object);
}

void Impl::ReleaseBodyShape(BodyRec& rec) {
  RemoveBodyFromWorld(rec);
  for (ColliderRec* c : rec.children) {
    c->inWorld = false;
    c->childIndex = -1;
  }
  rec.children.clear();
  rec.rb->setCollisionShape(emptyShape.get());
  delete rec.compound;
  rec.compound = nullptr;
  DirtyStructure(rec);
}

void Impl::RemoveBodyFromWorld(BodyRec& rec) {
  if (!rec.inWorld) return;
  DropJointsOf(rec);
  world->removeRigidBody(rec.rb);
  rec.inWorld = false;
}

void Impl::AddBodyToWorld(BodyRec& rec) {
  rec.layer = rec.body->Object().Layer();
  rec.kinematicInWorld = rec.body->IsKinematic();
  for (ColliderRec* c : rec.children) {
    c->layer = rec.layer;
    c->inWorld = true;
  }
  world->addRigidBody(rec.rb, static_cast<int>(1u << rec.layer), static_cast<int>(Row(rec.layer)));
  rec.inWorld = true;
  // Joints placed on it, waiting for it to join.
  for (JointRec* j : joints)
    if (j->own == &rec) Wake(*j);
}

void Impl::ApplyBodyFlags(BodyRec& rec) {
  RigidBody& b = *rec.body;
  btRigidBody& rb = *rec.rb;
  bool kinematic = b.IsKinematic();
  // setMassProps marks a mass-0 body static; the collision flags are set after it.
  if (kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    rb.setMassProps(b.Mass(), ToBt(rec.inertia * b.Mass()));
  }
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  rb.updateInertiaTensor();

  int rbFlags = rb.getFlags();
  if (kinematic || !b.UseGravity()) {
    rb.setFlags(rbFlags | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  } else {
    rb.setFlags(rbFlags & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(gravity));
  }
  rb.setDamping(DragToDamping(b.Drag(), Time::FIXED_STEP), DragToDamping(b.AngularDrag(), Time::FIXED_STEP));
  rb.setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);

  // Bullet sweeps only single convex shapes; the threshold is a distance per step.
  bool ccd = !kinematic && b.GetCollisionDetection() == CollisionDetection::Continuous &&
             rec.children.size() == 1 && rec.children[0]->build.shape &&
             rec.children[0]->build.shape->isConvex();
  if (ccd) {
    float r = rec.children[0]->build.innerRadius;
    rb.setCcdMotionThreshold(r);
    rb.setCcdSweptSphereRadius(r * 0.9f);
  } else {
    rb.setCcdMotionThreshold(0);
    rb.setCcdSweptSphereRadius(0);
  }

  if (!rec.children.empty()) ApplyMaterial(rb, rec.children[0]->collider->Material());
  if (kinematic) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Not setActivationState: it is ignored while the state is DISABLE_DEACTIVATION.
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  }
}

void Impl::BuildBody(BodyRec& rec) {
  btVector3 v = rec.rb->getLinearVelocity();
  btVector3 w = rec.rb->getAngularVelocity();
  ReleaseBodyShape(rec);
  rec.structureDirty = false;

  SceneObject& obj = rec.body->Object();
  Pose objPose = ObjectPose(obj);
  Pose objInv = objPose.Inverse();
  rec.childLayerBits = 0;
  for (ColliderRec* c : rec.owned)
    if (!c->trigger && Eligible(*c->collider) && c->build.shape) {
      c->localInBody = objInv * c->ShapePose();
      c->childIndex = static_cast<int>(rec.children.size());
      c->hasPrev = false;
      rec.children.push_back(c);
      rec.childLayerBits |= 1u << (c->collider->Object().Layer() & 31);
    }

  btCollisionShape* shape = emptyShape.get();
  if (rec.children.empty()) {
    rec.comLocal = Pose{};
    rec.inertia = Vector3(1.0f, 1.0f, 1.0f) * (1.0f / 6.0f);
  } else if (rec.children.size() == 1) {
    ColliderRec* c = rec.children[0];
    shape = c->build.shape;
    rec.comLocal = c->localInBody;
    btVector3 inertia;
    shape->calculateLocalInertia(1.0f, inertia);
    rec.inertia = FromBt(inertia);
  } else {
    rec.compound = new btCompoundShape(false, static_cast<int>(rec.children.size()));
    std::vector<btScalar> masses;
    float total = 0.0f;
    for (ColliderRec* c : rec.children) total += std::max(c->build.volume, 1e-9f);
    for (ColliderRec* c : rec.children) {
      rec.compound->addChildShape(ToBt(c->localInBody), c->build.shape);
      masses.push_back(std::max(c->build.volume, 1e-9f) / total);
    }
    btTransform principal;
    btVector3 inertia;
    rec.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    btTransform inv = principal.inverse();
    for (int i = 0; i < rec.compound->getNumChildShapes(); ++i)
      rec.compound->updateChildTransform(i, inv * rec.compound->getChildTransform(i), false);
    rec.compound->recalculateLocalAabb();
    rec.comLocal = PoseFromBt(principal);
    rec.inertia = FromBt(inertia);
    shape = rec.compound;
  }
  rec.rb->setCollisionShape(shape);
  ApplyBodyFlags(rec);
  rec.rb->setCenterOfMassTransform(ToBt(objPose * rec.comLocal));
  if (!rec.body->IsKinematic()) {
    rec.rb->setLinearVelocity(v);
    rec.rb->setAngularVelocity(w);
  } else {
    rec.rb->setLinearVelocity(btVector3(0, 0, 0));
    rec.rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  rec.lastWritten = objPose;
  rec.hasPrev = false;
  if (!Parks(rec)) AddBodyToWorld(rec);
}

bool Impl::SyncBody(BodyRec& rec) {
  RigidBody& b = *rec.body;
  if (!Eligible(b)) {
    if (rec.inWorld) {
      for (ColliderRec* c : rec.children) ++c->epoch;
      ReleaseBodyShape(rec);
    }
    return false;
  }
  SceneObject& obj = b.Object();
  if (rec.structureDirty) {
    BuildBody(rec);
  } else if (!rec.inWorld) {
    // Joining (again) with the flags of now: a parked body may have switched while out.
    if (!Parks(rec)) BuildBody(rec);
  } else if (Parks(rec)) {
    RemoveBodyFromWorld(rec);
  } else if (rec.layer != obj.Layer()) {
    world->removeRigidBody(rec.rb);
    AddBodyToWorld(rec);
  }

  // Solid colliders on descendants follow their transforms relative to the body.
  if (rec.compound) {
    Pose objInv = ObjectPose(obj).Inverse();
    bool moved = false;
    for (ColliderRec* c : rec.children) {
      if (&c->collider->Object() == &obj) continue;
      Pose local = objInv * c->ShapePose();
      if (Near(local, c->localInBody)) continue;
      c->localInBody = local;
      rec.compound->updateChildTransform(c->childIndex, ToBt(rec.comLocal.Inverse() * local), false);
      moved = true;
    }
    if (moved) rec.compound->recalculateLocalAabb();
  } else if (rec.children.size() == 1 && &rec.children[0]->collider->Object() != &obj) {
    Pose local = ObjectPose(obj).Inverse() * rec.children[0]->ShapePose();
    // Its placement is the body's centre of mass: rebuild (joints come back at their sync).
    if (!Near(local, rec.children[0]->localInBody)) BuildBody(rec);
  }
  PushBodyPose(rec, false);
  // Out of the world now means parked, with its structure built: nothing to do until its
  // structure, its kinematic flag, its joints or its activation change.
  return rec.inWorld;
}

void Impl::PushBodyPose(BodyRec& rec, bool updateBounds) {
  if (!rec.inWorld) return;
  Pose objPose = ObjectPose(rec.body->Object());
  if (Near(objPose, rec.lastWritten)) return;
  rec.lastWritten = objPose;
  btTransform t = ToBt(objPose * rec.comLocal);
  if (rec.kinematicInWorld) {
    // Bullet derives the kinematic velocity from the previous pose, so the motion pushes.
    rec.rb->setWorldTransform(t);
  } else {
    // A teleport: the velocity is kept.
    rec.rb->setWorldTransform(t);
    rec.rb->setInterpolationWorldTransform(t);
    rec.rb->activate(true);
  }
  if (updateBounds) world->updateSingleAabb(rec.rb);
}

void Impl::PushPoses(bool forQuery) {
  // Whatever is in the world is live.
  for (ColliderRec* c : liveColliders.live)
    if (c->inWorld && c->OwnObject()) PushColliderPose(*c, forQuery || !c->trigger);
  for (BodyRec* b : liveBodies.live) PushBodyPose(*b, forQuery);
}

void Impl::SwitchKinematic(BodyRec& rec) {
  if (!rec.inWorld) return;  // applied when the body joins
  // Bullet fixes gravity and the simulated-body list when a body is added, so a body changes
  // between kinematic and dynamic only by leaving the world and joining again.
  std::vector<JointRec*> linked = rec.joints;
  for (JointRec* j : linked) world->removeConstraint(j->constraint);
  world->removeRigidBody(rec.rb);
  ApplyBodyFlags(rec);
  rec.lastWritten = ObjectPose(rec.body->Object());
  rec.rb->setCenterOfMassTransform(ToBt(rec.lastWritten * rec.comLocal));
  rec.rb->setLinearVelocity(btVector3(0, 0, 0));
  rec.rb->setAngularVelocity(btVector3(0, 0, 0));
  rec.rb->clearForces();
  rec.hasPrev = false;
  // Before the add: the pair filter reads it when the broadphase pairs the body up.
  rec.kinematicInWorld = rec.body->IsKinematic();
  world->addRigidBody(rec.rb, static_cast<int>(1u << rec.layer), static_cast<int>(Row(rec.layer)));
  for (JointRec* j : linked) world->addConstraint(j->constraint, true);
}

void Impl::ApplyQueued(BodyRec& rec) {
  if (!rec.inWorld) return;  // kept until the body joins
  RigidBody& b = *rec.body;
  bool any = !(b.pendingForce_ == Vector3::Zero()) || !(b.pendingTorque_ == Vector3::Zero()) ||
             !(b.pendingDv_ == Vector3::Zero()) || !(b.pendingDw_ == Vector3::Zero()) ||
             !(b.pendingAngularImpulse_ == Vector3::Zero());
  if (!any) return;
  if (!rec.kinematicInWorld) {
    btRigidBody& rb = *rec.rb;
    rb.activate(true);
    rb.applyCentralForce(ToBt(b.pendingForce_));
    rb.applyTorque(ToBt(b.pendingTorque_));
    rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(b.pendingDv_));
    btVector3 dw = ToBt(b.pendingDw_) + rb.getInvInertiaTensorWorld() * ToBt(b.pendingAngularImpulse_);
    rb.setAngularVelocity(rb.getAngularVelocity() + dw);
  }
  b.pendingForce_ = b.pendingTorque_ = b.pendingDv_ = b.pendingDw_ = b.pendingAngularImpulse_ =
      Vector3::Zero();
}

void Impl::WriteBack() {
  // Parents first: writing a parent moves its children, which are then set to their own poses.
  // Bodies of equal depth in the order they were added (a stable insertion sort of a short list).
  writeOrder.clear();
  for (BodyRec* rec : liveBodies.live) {
    if (!rec->inWorld || rec->kinematicInWorld || !rec->rb->isActive()) continue;
    auto pos = writeOrder.end();
    while (pos != writeOrder.begin() && (*(pos - 1))->depth > rec->depth) --pos;
    writeOrder.insert(pos, rec);
  }
  for (BodyRec* rec : writeOrder) {
    Pose objPose = PoseFromBt(rec->rb->getWorldTransform()) * rec->comLocal.Inverse();
    SceneObject& obj = rec->body->Object();
    obj.SetPosition(objPose.position);
    obj.SetRotation(objPose.rotation);
    rec->lastWritten = ObjectPose(obj);
  }
}

// --- joints ----------------------------------------------------------------------------------------

bool Impl::SyncJoint(JointRec& rec) {
  // The common case of a figure standing up: its joint is placed, not built, and its own body
  // is parked. Nothing below would change then (no constraint to drop, no frames to place, no
  // warning for a joint that has its body, and no build while that body is out of the world),
  // until its body joins, its frames are reset or ownership changes.
  auto waiting = [&rec] { return !rec.constraint && rec.haveFrames && rec.own && !rec.own->inWorld; };
  if (waiting()) return false;
  Joint& j = *rec.joint;
  BodyRec* a = rec.own;
  bool wantsConnected = static_cast<bool>(j.connected_.Token());
  RigidBody* conn = j.connected_.Get();
  BodyRec* b = conn && !conn->IsMarkedForDestruction() ? conn->rec_ : nullptr;
  bool eligible = j.Enabled() && !j.IsMarkedForDestruction() && j.Object().ActiveInHierarchy() && a &&
                  a->inWorld && (!wantsConnected || (b && b->inWorld)) && a != b;
  if (rec.constraint && (!eligible || rec.dirty || rec.a != a || rec.b != b)) DropJoint(rec);
  if (!a && !rec.warned && !j.IsMarkedForDestruction()) {
    rec.warned = true;
    engine.GetLog().Warning("Physics: joint on \"" + j.Object().Name() +
                            "\" has no rigid body on its object; it holds nothing");
  }
  // The frames come from the first placement that has both bodies, in the world or parked, so
  // that the limits of a skeleton that joins only when it goes limp still count from its rest pose.
  bool placeable = j.Enabled() && !j.IsMarkedForDestruction() && j.Object().ActiveInHierarchy() && a &&
                   (!wantsConnected || b) && a != b;
  if (!rec.haveFrames && placeable) PlaceJointFrames(rec, b);
  if (!eligible || rec.constraint) return !waiting();
  rec.a = a;
  rec.b = b;
  BuildJoint(rec);
  return true;
}

void Impl::PlaceJointFrames(JointRec& rec, BodyRec* b) {
  Joint& j = *rec.joint;
  // One world frame at the anchor, expressed in both objects: the bodies agree at the start.
  SceneObject& objA = j.Object();
  Pose poseA = ObjectPose(objA);
  Vector3 pivot = objA.TransformPoint(j.Anchor());
  Vector3 axis = (poseA.rotation * j.Axis()).Normalized();
  if (axis == Vector3::Zero()) axis = poseA.rotation * Vector3::Right();
  Quaternion q;
  if (j.Kind() == JointKind::Hinge) {
    // Bullet's hinge turns about the frame's z axis.
    Vector3 x = AnyPerpendicular(axis);
    q = FromBasis(x, Vector3::Cross(axis, x), axis);
  } else {
    // The cone twists about x; swing span 1 turns about z, span 2 about y.
    auto& cone = static_cast<ConeTwistJoint&>(j);
    Vector3 s = poseA.rotation * cone.SwingAxis();
    Vector3 z = (s - axis * Vector3::Dot(s, axis)).Normalized();
    if (z == Vector3::Zero()) z = AnyPerpendicular(axis);
    q = FromBasis(axis, Vector3::Cross(z, axis), z);
  }
  Pose frame{pivot, q};
  rec.frameInA = poseA.Inverse() * frame;
  rec.frameInB = b ? ObjectPose(b->body->Object()).Inverse() * frame : frame;
  rec.haveFrames = true;
}

void Impl::BuildJoint(JointRec& rec) {
  Joint& j = *rec.joint;
  BodyRec* a = rec.a;
  BodyRec* b = rec.b;
  if (!rec.haveFrames) PlaceJointFrames(rec, b);
  btTransform fa = ToBt(a->comLocal.Inverse() * rec.frameInA);
  btTransform fb = ToBt(b ? b->comLocal.Inverse() * rec.frameInB : rec.frameInB);
  btRigidBody& rbB = b ? *b->rb : btTypedConstraint::getFixedBody();
  btTypedConstraint* c = nullptr;
  if (j.Kind() == JointKind::Hinge) {
    auto& hinge = static_cast<HingeJoint&>(j);
    auto* h = new btHingeConstraint(*a->rb, rbB, fa, fb);
    if (hinge.UseLimits()) h->setLimit(hinge.MinAngle() * DEG2RAD, hinge.MaxAngle() * DEG2RAD);
    c = h;
  } else {
    auto& cone = static_cast<ConeTwistJoint&>(j);
    auto* ct = new btConeTwistConstraint(*a->rb, rbB, fa, fb);
    ct->setLimit(cone.Swing1Limit() * DEG2RAD, cone.Swing2Limit() * DEG2RAD, cone.TwistLimit() * DEG2RAD);
    c = ct;
  }
  rec.constraint = c;
  rec.dirty = false;
  world->addConstraint(c, true);
  // A joint built or changed (limits off, another body) may set resting bodies moving.
  a->rb->activate(true);
  if (b) b->rb->activate(true);
  a->joints.push_back(&rec);
  if (b) b->joints.push_back(&rec);
}

void Impl::DropJoint(JointRec& rec) {
  if (!rec.constraint) return;
  world->removeConstraint(rec.constraint);
  if (rec.a) std::erase(rec.a->joints, &rec);
  if (rec.b) std::erase(rec.b->joints, &rec);
  delete rec.constraint;
  rec.constraint = nullptr;
}

void Impl::DropJointsOf(BodyRec& rec) {
  std::vector<JointRec*> linked = rec.joints;
  for (JointRec* j : linked) DropJoint(*j);
}

}  // namespace engine::physics_internal
