// The part of the step that finds overlapping and touching pairs (the contact manifolds of the
// step plus the sweeps of fast movers) and delivers their events.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using namespace physics_internal;

namespace physics_internal {

namespace {

enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };

// One event of a batch, with everything it needs captured when the batch is made, so that
// handlers changing the world do not change what the rest of the batch delivers.
struct PendingEvent {
  EventKind kind = EventKind::TriggerEnter;
  Handle<Collider> a, b;
  Handle<SceneObject> receiversA[2], receiversB[2];
  Handle<SceneObject> otherOfA, otherOfB;  // collision "other object" as seen from each side
  Vector3 point, normal;                   // normal points from b towards a
  Vector3 velocityA, velocityB;
};

// The owner as of the step; without one (injected events) the hierarchy as it stands.
SceneObject* BodyObject(const Collider& c, const BodyRec* owner) {
  if (owner) return &owner->body->Object();
  RigidBody* b = c.AttachedRigidBody();
  return b ? &b->Object() : nullptr;
}

void FillSide(const Collider& c, const BodyRec* owner, Handle<SceneObject> (&receivers)[2],
              Handle<SceneObject>& other) {
  SceneObject* own = &c.Object();
  SceneObject* body = BodyObject(c, owner);
  receivers[0] = own;
  if (body && body != own) receivers[1] = body;
  other = body ? body : own;
}

PendingEvent MakeEvent(EventKind kind, Collider& a, const BodyRec* ownerA, Collider& b,
                       const BodyRec* ownerB) {
  PendingEvent ev;
  ev.kind = kind;
  ev.a = &a;
  ev.b = &b;
  Handle<SceneObject> otherA, otherB;
  FillSide(a, ownerA, ev.receiversA, otherA);
  FillSide(b, ownerB, ev.receiversB, otherB);
  // What A's receivers see as "the other object" is B's side, and the reverse.
  ev.otherOfA = otherB;
  ev.otherOfB = otherA;
  return ev;
}

bool Takes(const Collider* c) {
  return c && !c->IsMarkedForDestruction() && c->Object().ActiveInHierarchy() &&
         !c->Object().IsMarkedForDestruction();
}

void DeliverOne(Engine& engine, const PendingEvent& ev) {
  for (int side = 0; side < 2; ++side) {
    const auto& receivers = side == 0 ? ev.receiversA : ev.receiversB;
    for (const Handle<SceneObject>& r : receivers) {
      Collider* self = (side == 0 ? ev.a : ev.b).Get();
      Collider* other = (side == 0 ? ev.b : ev.a).Get();
      // Deactivated or destroyed earlier in the batch: the rest of its events are dropped.
      if (!Takes(self) || !Takes(other)) return;
      SceneObject* receiver = r.Get();
      if (!receiver) continue;
      switch (ev.kind) {
        case EventKind::TriggerEnter: engine.DeliverTriggerEnter(*receiver, *other); break;
        case EventKind::TriggerExit: engine.DeliverTriggerExit(*receiver, *other); break;
        case EventKind::CollisionEnter: {
          CollisionInfo info;
          info.other = (side == 0 ? ev.otherOfA : ev.otherOfB).Get();
          info.otherCollider = other;
          info.point = ev.point;
          info.normal = side == 0 ? ev.normal : -ev.normal;
          info.relativeVelocity = side == 0 ? ev.velocityA - ev.velocityB : ev.velocityB - ev.velocityA;
          engine.DeliverCollisionEnter(*receiver, info);
          break;
        }
      }
    }
  }
  if (ev.kind != EventKind::CollisionEnter) return;
  PhysicsWorld* world = PhysicsWorld::Of(engine);
  Collider* a = ev.a.Get();
  Collider* b = ev.b.Get();
  if (world && Takes(a) && Takes(b) && world->OnContact.SubscriberCount() > 0)
    world->OnContact.Raise({a, b, ev.point, (ev.velocityA - ev.velocityB).Magnitude()});
}

Vector3 VelocityOf(const ColliderRec& c) {
  if (!c.owner || !c.owner->inWorld) return Vector3::Zero();
  return c.owner->velocityIn;
}

// Gathers what a moving shape crossed: Bullet's own sweeps skip objects without contact
// response, which is exactly what a trigger is.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
  Impl& impl;
  ColliderRec& mover;
  const btCollisionObject* self;
  std::vector<PairRec>& out;

  SweepCollector(Impl& i, ColliderRec& m, std::vector<PairRec>& o)
      : impl(i), mover(m), self(m.OwnObject() ? m.object : m.owner->rb), out(o) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self) return false;
    int tag = o->getUserIndex();
    if (tag == TAG_COLLIDER) {
      auto* rec = static_cast<const ColliderRec*>(o->getUserPointer());
      if (!mover.trigger && !rec->trigger) return false;
      if (!mover.owner && !rec->owner) return false;
      return !(mover.owner && rec->owner == mover.owner);
    }
    if (tag == TAG_BODY) {
      auto* rec = static_cast<const BodyRec*>(o->getUserPointer());
      return mover.trigger && rec != mover.owner;
    }
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* target = impl.Resolve(r.m_hitCollisionObject, index);
    if (target && impl.Qualifies(mover, *target)) out.push_back(MakePair(&mover, target));
    // Keep the fraction at 1: every crossed collider is wanted, not only the first.
    return m_closestHitFraction;
  }
};

}  // namespace

ColliderRec* Impl::Resolve(const btCollisionObject* obj, int childIndex) const {
  if (!obj) return nullptr;
  if (obj->getUserIndex() == TAG_COLLIDER) return static_cast<ColliderRec*>(obj->getUserPointer());
  if (obj->getUserIndex() != TAG_BODY) return nullptr;
  auto* body = static_cast<BodyRec*>(obj->getUserPointer());
  if (body->children.empty()) return nullptr;
  if (body->children.size() == 1) return body->children[0];
  if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) return nullptr;
  return body->children[static_cast<size_t>(childIndex)];
}

bool Impl::Qualifies(const ColliderRec& a, const ColliderRec& b) const {
  if (&a == &b || !a.inWorld || !b.inWorld) return false;
  if (!a.trigger && !b.trigger) return false;
  if (!a.owner && !b.owner) return false;
  if (a.owner && a.owner == b.owner) return false;
  return (Row(a.layer) & (1u << (b.layer & 31))) != 0;
}

namespace {
// Longer jumps in one step are taken as teleports (a ball put back in a hand), not as motion
// that crossed everything on the way. 8 units per step is 400 units per second.
constexpr float MAX_SWEEP = 8.0f;

bool SweepDue(float moved, float innerRadius) { return moved > innerRadius && moved <= MAX_SWEEP; }

bool SweepDue(const Pose& from, const Pose& to, float innerRadius) {
  return SweepDue((to.position - from.position).Magnitude(), innerRadius);
}
}  // namespace

void Impl::Sweep() {
  sweptPairs.clear();
  // Whatever is in the world is live. A sweep finds only pairs that qualify: a trigger on one
  // side, a body on one side, layers the mover's row takes. Layers of what is in the world, by
  // what a mover can pair with:
  uint32_t triggers = 0;       // triggers, for a solid mover of a body
  uint32_t ownedTriggers = 0;  // triggers of bodies, for a solid mover without one
  uint32_t all = 0;            // anything, for a trigger of a body
  uint32_t owned = 0;          // colliders of bodies, for a trigger without one
  const std::vector<ColliderRec*>& live = liveColliders.live;
  for (const ColliderRec* c : live) {
    if (!c->inWorld) continue;
    uint32_t bit = 1u << (c->layer & 31);
    all |= bit;
    if (c->owner) owned |= bit;
    if (c->trigger) triggers |= bit;
    if (c->trigger && c->owner) ownedTriggers |= bit;
  }
  auto canFind = [&](const ColliderRec& m) {
    uint32_t targets = m.trigger ? (m.owner ? all : owned) : (m.owner ? triggers : ownedTriggers);
    return (Row(m.layer) & targets) != 0;
  };
  for (ColliderRec* c : live) {
    if (!c->inWorld || !c->OwnObject()) continue;
    const Pose& cur = c->objectPose;
    if (c->hasPrev && SweepDue(c->prevDetect, cur, c->build.innerRadius) && canFind(*c))
      SweepShape(*c, c->prevDetect, cur);
    c->prevDetect = cur;
    c->hasPrev = true;
  }
  for (BodyRec* b : liveBodies.live) {
    if (!b->inWorld || b->children.empty()) continue;
    const btTransform& now = b->rb->getWorldTransform();
    Vector3 origin = FromBt(now.getOrigin());
    if (triggers && b->hasPrev) {
      // Most bodies move less than any of their shapes' inner radius: their rotations are not
      // needed at all.
      float moved = (origin - b->prevOrigin).Magnitude();
      bool posed = false;
      Pose prev, cur;
      for (size_t i = 0; i < b->children.size(); ++i) {
        ColliderRec* c = b->children[i];
        if (!SweepDue(moved, c->build.innerRadius) || !canFind(*c)) continue;
        if (!posed) {
          const float(&m)[3][3] = b->prevBasis;
          btTransform before(
              btMatrix3x3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]),
              ToBt(b->prevOrigin));
          prev = PoseFromBt(before);
          cur = PoseFromBt(now);
          posed = true;
        }
        Pose local = b->compound ? PoseFromBt(b->compound->getChildTransform(static_cast<int>(i))) : Pose{};
        SweepShape(*c, prev * local, cur * local);
      }
    }
    b->prevOrigin = origin;
    const btMatrix3x3& basis = now.getBasis();
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) b->prevBasis[r][k] = basis[r][k];
    b->hasPrev = true;
  }
}

void Impl::SweepShape(ColliderRec& mover, const Pose& from, const Pose& to) {
  if (!mover.build.shape || !mover.build.shape->isConvex()) return;
  SweepCollector cb(*this, mover, sweptPairs);
  cb.m_collisionFilterGroup = static_cast<int>(1u << mover.layer);
  cb.m_collisionFilterMask = static_cast<int>(Row(mover.layer));
  world->convexSweepTest(static_cast<const btConvexShape*>(mover.build.shape), ToBt(from), ToBt(to), cb);
}

void Impl::CollectPairs(std::vector<PairRec>& triggers, std::vector<PairRec>& contacts) {
  // One pass over the manifolds of the step serves triggers and contacts. Manifolds keep points
  // a little apart too; only penetrating points count as touching.
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() >= 0) continue;
      ColliderRec* a = Resolve(m->getBody0(), pt.m_index0);
      ColliderRec* b = Resolve(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      if (a->trigger || b->trigger) {
        // The points of one manifold mostly name the same pair; a trigger pair carries nothing
        // else, so repeats in a row are dropped here rather than by the sort.
        if (!Qualifies(*a, *b)) continue;
        PairRec p = MakePair(a, b);
        if (triggers.empty() || !(triggers.back() == p)) triggers.push_back(p);
        continue;
      }
      bool dynamic = (a->owner && !a->owner->kinematicInWorld) || (b->owner && !b->owner->kinematicInWorld);
      if (!dynamic || (a->owner && a->owner == b->owner)) continue;
      PairRec p = MakePair(a, b);
      // Bullet's normal on B points from B towards A.
      bool swapped = p.a != a;
      p.point = FromBt(swapped ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
      p.normal = FromBt(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      contacts.push_back(p);
    }
  }
  std::sort(triggers.begin(), triggers.end());
  triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());
  std::sort(contacts.begin(), contacts.end());
  contacts.erase(std::unique(contacts.begin(), contacts.end()), contacts.end());
}

void Impl::DispatchEvents(const std::vector<PairRec>& triggerEnters, const std::vector<PairRec>& triggerExits,
                          const std::vector<PairRec>& contactEnters) {
  if (triggerEnters.empty() && triggerExits.empty() && contactEnters.empty()) return;
  std::vector<PendingEvent> batch;
  batch.reserve(triggerEnters.size() + triggerExits.size() + contactEnters.size());
  auto add = [&](EventKind kind, const PairRec& p) {
    PendingEvent ev = MakeEvent(kind, *p.a->collider, p.a->owner, *p.b->collider, p.b->owner);
    ev.point = p.point;
    ev.normal = p.normal;
    ev.velocityA = VelocityOf(*p.a);
    ev.velocityB = VelocityOf(*p.b);
    batch.push_back(std::move(ev));
  };
  for (const PairRec& p : triggerEnters) add(EventKind::TriggerEnter, p);
  for (const PairRec& p : triggerExits) add(EventKind::TriggerExit, p);
  for (const PairRec& p : contactEnters) add(EventKind::CollisionEnter, p);
  for (const PendingEvent& ev : batch) DeliverOne(engine, ev);
}

}  // namespace physics_internal

void PhysicsWorld::FireTriggerEnter(Collider& a, Collider& b) {
  DeliverOne(engine_, MakeEvent(EventKind::TriggerEnter, a, nullptr, b, nullptr));
}

void PhysicsWorld::FireTriggerExit(Collider& a, Collider& b) {
  DeliverOne(engine_, MakeEvent(EventKind::TriggerExit, a, nullptr, b, nullptr));
}

void PhysicsWorld::FireCollisionEnter(Collider& a, Collider& b) {
  PendingEvent ev = MakeEvent(EventKind::CollisionEnter, a, nullptr, b, nullptr);
  ev.point = (a.WorldCenter() + b.WorldCenter()) * 0.5f;
  ev.normal = (a.WorldCenter() - b.WorldCenter()).Normalized();
  if (RigidBody* ba = a.AttachedRigidBody()) ev.velocityA = ba->Velocity();
  if (RigidBody* bb = b.AttachedRigidBody()) ev.velocityB = bb->Velocity();
  DeliverOne(engine_, ev);
}

}  // namespace engine
