#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using namespace physics_internal;

namespace physics_internal {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Both sides keep the real part last, so the components map one to one.
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
Pose PoseFromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }
Pose ObjectPose(const SceneObject& obj) { return {obj.Position(), obj.Rotation()}; }

Pose ColliderRec::ShapePose() const {
  const SceneObject& obj = collider->Object();
  return {obj.TransformPoint(collider->Center()), obj.Rotation()};
}

// Sorts the two by key, so (x, y) and (y, x) give the same pair; the sorted lists and set
// differences depend on that. The epochs are copies taken now: once either collider bumps its own,
// StillPaired rejects the pair.
PairRec MakePair(ColliderRec* x, ColliderRec* y) {
  if (y->key < x->key) std::swap(x, y);
  PairRec p;
  p.keyA = x->key;
  p.keyB = y->key;
  p.epochA = x->epoch;
  p.epochB = y->epoch;
  p.a = x;
  p.b = y;
  return p;
}

namespace {

// Which record a collision object of ours stands for; foreign objects (none in the game) pass.
struct Side {
  bool ours = false;
  bool trigger = false;
  // The owner of a collider object, or the body itself for a body object; null for a static
  // collider.
  BodyRec* body = nullptr;
};

// The tag decides which record type the untyped user pointer is cast to, so tag and pointer must
// be set together. A body's object stands for its solids, hence trigger stays false there.
Side Classify(const btCollisionObject* o) {
  Side s;
  if (o->getUserIndex() == TAG_COLLIDER) {
    auto* rec = static_cast<ColliderRec*>(o->getUserPointer());
    s.ours = true;
    s.trigger = rec->trigger;
    s.body = rec->owner;
  } else if (o->getUserIndex() == TAG_BODY) {
    s.ours = true;
    s.body = static_cast<BodyRec*>(o->getUserPointer());
  }
  return s;
}

// Decides at pair creation which pairs get narrow-phase work. Besides the layer filter it drops
// what can never give a response or an event: parts of one body, pairs without a body, and solid
// pairs without a dynamic side (the skipped fixed pairs cost most of the step in animated scenes).
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Both sides have to agree: each group must be in the other's mask.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    Side s0 = Classify(static_cast<const btCollisionObject*>(p0->m_clientObject));
    Side s1 = Classify(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!s0.ours || !s1.ours) return true;
    if (s0.body && s0.body == s1.body) return false;
    // For a trigger one body on either side is enough, even a kinematic one.
    if (s0.trigger || s1.trigger) return s0.body || s1.body;
    return (s0.body && !s0.body->kinematicInWorld) || (s1.body && !s1.body->kinematicInWorld);
  }
};

bool OursForMaterial(const btCollisionObject* o) {
  return o->getUserIndex() == TAG_COLLIDER || o->getUserIndex() == TAG_BODY;
}
// User index 2 packs both rules, friction in the low four bits and bounce in the next four: 0x31
// means Minimum for friction and Maximum for bounce.
MaterialCombine FrictionMode(const btCollisionObject* o) {
  return static_cast<MaterialCombine>(o->getUserIndex2() & 0xF);
}
MaterialCombine BounceMode(const btCollisionObject* o) {
  return static_cast<MaterialCombine>((o->getUserIndex2() >> 4) & 0xF);
}

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  if (OursForMaterial(a) && OursForMaterial(b))
    return PhysicsMaterial::Combine(a->getFriction(), FrictionMode(a), b->getFriction(), FrictionMode(b));
  // Objects without our tags get Bullet's usual rule, the clamped product.
  return btClamped(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  if (OursForMaterial(a) && OursForMaterial(b))
    return PhysicsMaterial::Combine(a->getRestitution(), BounceMode(a), b->getRestitution(), BounceMode(b));
  return a->getRestitution() * b->getRestitution();
}

}  // namespace

Impl::Impl(Engine& e) : engine(e) {
  // Bullet fills its manifold and algorithm pools at construction (4096 each by default, 4 MB).
  // The busiest play holds about 320 of each at once; past the pool Bullet takes the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                    config.get());
  world->setGravity(ToBt(gravity));
  // Static colliders get their bounds refreshed when they move, not every step.
  world->setForceUpdateAllAabbs(false);
  filter = std::make_unique<PairFilter>();
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  emptyShape = std::make_unique<btEmptyShape>();
  for (uint32_t& row : matrix) row = ALL_LAYERS;
  // Bullet multiplies frictions and restitutions; these apply each material's combine rule.
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

// Joints go first because their constraints refer to the bodies. Remove writes to the component,
// so a component still registered here must be alive.
Impl::~Impl() {
  // Components normally unregister first; whatever is left is torn down here.
  while (!joints.empty()) Remove(joints.back());
  while (!colliders.empty()) Remove(colliders.back());
  while (!bodies.empty()) Remove(bodies.back());
  // Members are destroyed in reverse order, which would free the filter and the empty shape before
  // the world that points to them; resetting the world first prevents that.
  world.reset();
}

bool Impl::Eligible(const Collider& c) {
  return c.Enabled() && !c.IsMarkedForDestruction() && c.Object().ActiveInHierarchy();
}

// Unlike for a collider, the enabled flag plays no part for a body.
bool Impl::Eligible(const RigidBody& b) {
  return !b.IsMarkedForDestruction() && b.Object().ActiveInHierarchy();
}

// --- records ---------------------------------------------------------------------------------

ColliderRec* Impl::Add(Collider& c) {
  auto* rec = new ColliderRec;
  rec->collider = &c;
  rec->seq = nextSeq++;
  rec->key = c.CreationSerial();
  rec->trigger = c.IsTrigger();
  colliders.push_back(rec);
  Wake(*rec);
  topologyDirty = true;
  return rec;
}

BodyRec* Impl::Add(RigidBody& b) {
  auto* rec = new BodyRec;
  rec->body = &b;
  rec->seq = nextSeq++;
  rec->key = b.CreationSerial();
  btRigidBody::btRigidBodyConstructionInfo info(b.Mass(), nullptr, emptyShape.get(), btVector3(1, 1, 1));
  rec->rb = new btRigidBody(info);
  rec->rb->setUserIndex(TAG_BODY);
  rec->rb->setUserPointer(rec);
  rec->rb->setLinearVelocity(ToBt(b.velocity_));
  rec->rb->setAngularVelocity(ToBt(b.angularVelocity_));
  bodies.push_back(rec);
  Wake(*rec);
  topologyDirty = true;
  anchorsDirty = true;
  return rec;
}

JointRec* Impl::Add(Joint& j) {
  auto* rec = new JointRec;
  rec->joint = &j;
  rec->seq = nextSeq++;
  joints.push_back(rec);
  Wake(*rec);
  topologyDirty = true;
  anchorsDirty = true;
  return rec;
}

void Impl::Remove(ColliderRec* rec) {
  if (BodyRec* owner = rec->owner) {
    if (std::find(owner->children.begin(), owner->children.end(), rec) != owner->children.end())
      ReleaseBodyShape(*owner);
    std::erase(owner->owned, rec);
    DirtyStructure(*owner);
  }
  if (rec->inWorld && rec->OwnObject()) RemoveOwnObject(*rec);
  PurgePairs(rec);
  liveColliders.Erase(*rec);
  delete rec->object;
  delete rec->build.shape;
  std::erase(colliders, rec);
  rec->collider->rec_ = nullptr;
  delete rec;
}

void Impl::Remove(BodyRec* rec) {
  RemoveBodyFromWorld(*rec);
  ReleaseBodyShape(*rec);
  for (ColliderRec* c : colliders)
    if (c->owner == rec) {
      if (c->inWorld) LeaveWorld(*c);
      ++c->epoch;
      c->owner = nullptr;
    }
  for (JointRec* j : joints) {
    if (j->a == rec) j->a = nullptr;
    if (j->b == rec) j->b = nullptr;
    if (j->own == rec) {
      j->own = nullptr;
      Wake(*j);
    }
  }
  delete rec->rb;
  std::erase(bodies, rec);
  std::erase(writeOrder, rec);
  liveBodies.Erase(*rec);
  anchorsDirty = true;
  rec->body->rec_ = nullptr;
  delete rec;
  topologyDirty = true;
}

void Impl::Remove(JointRec* rec) {
  DropJoint(*rec);
  std::erase(joints, rec);
  liveJoints.Erase(*rec);
  anchorsDirty = true;
  rec->joint->rec_ = nullptr;
  delete rec;
}

void Impl::PurgePairs(const ColliderRec* rec) {
  auto has = [rec](const PairRec& p) { return p.a == rec || p.b == rec; };
  std::erase_if(triggerPairs, has);
  std::erase_if(contactPairs, has);
  std::erase_if(sweptPairs, has);
}

// False when either side has left the world or bumped its epoch since the pair was made, or when
// the layers no longer collide. Reading one row is enough because SetLayerCollision keeps the
// matrix symmetric.
bool Impl::StillPaired(const PairRec& p) const {
  return p.a->epoch == p.epochA && p.b->epoch == p.epochB && p.a->inWorld && p.b->inWorld &&
         (Row(p.a->layer) & (1u << (p.b->layer & 31))) != 0;
}

// --- the step ----------------------------------------------------------------------------------

void Impl::Step(float dt) {
  ++steps;
  Synchronise();
  Sweep();
  // Every body in the world is live (a record leaves the live list only out of the world).
  const std::vector<BodyRec*>& live = liveBodies.live;
  for (BodyRec* b : live)
    if (b->inWorld) b->velocityIn = FromBt(b->rb->getLinearVelocity());
  {
    // Bullet's own share of the step, apart from our synchronisation and events.
    auto t0 = std::chrono::steady_clock::now();
    world->stepSimulation(dt, 0);
    engine.Stats().AddSimulate(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  WriteBack();
  SettleJointedFigures(dt);
  engine.Stats().AddAwakeBodies(std::count_if(live.begin(), live.end(), [](const BodyRec* b) {
    return b->inWorld && !b->kinematicInWorld && b->rb->isActive();
  }));

  std::vector<PairRec>& triggers = stepTriggers;
  std::vector<PairRec>& contacts = stepContacts;
  triggers.clear();
  contacts.clear();
  CollectPairs(triggers, contacts);
  // A sweep only adds enters: a pair already overlapping that a sweep still touches has left
  // when the discrete test says so.
  size_t found = triggers.size();
  for (const PairRec& p : sweptPairs)
    if (!std::binary_search(triggerPairs.begin(), triggerPairs.end(), p)) triggers.push_back(p);
  sweptPairs.clear();
  // Trigger pairs of one key are equal in every field, so which of them the sort keeps does not
  // matter: the list from the manifolds is sorted and unique already.
  if (triggers.size() != found) {
    std::sort(triggers.begin(), triggers.end());
    triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());
  }

  // Pairs that Bullet did not look at this step (both sides asleep or static) keep their state.
  auto bothResting = [](const PairRec& p) {
    auto resting = [](const ColliderRec* c) {
      const btCollisionObject* o = c->OwnObject() ? c->object : c->owner->rb;
      return o && !o->isActive();
    };
    return resting(p.a) && resting(p.b);
  };

  auto diff = [&](std::vector<PairRec>& cur, const std::vector<PairRec>& prev, std::vector<PairRec>& enters,
                  std::vector<PairRec>* exits) {
    std::set_difference(cur.begin(), cur.end(), prev.begin(), prev.end(), std::back_inserter(enters));
    std::vector<PairRec>& gone = gonePairs;
    gone.clear();
    std::set_difference(prev.begin(), prev.end(), cur.begin(), cur.end(), std::back_inserter(gone));
    bool kept = false;
    for (const PairRec& p : gone) {
      if (!StillPaired(p)) continue;  // ended by a change of the pair itself: silently
      if (bothResting(p)) {
        cur.push_back(p);
        kept = true;
        continue;
      }
      if (exits) exits->push_back(p);
    }
    if (kept) std::sort(cur.begin(), cur.end());
  };

  std::vector<PairRec>& triggerEnters = stepTriggerEnters;
  std::vector<PairRec>& triggerExits = stepTriggerExits;
  std::vector<PairRec>& contactEnters = stepContactEnters;
  triggerEnters.clear();
  triggerExits.clear();
  contactEnters.clear();
  diff(triggers, triggerPairs, triggerEnters, &triggerExits);
  diff(contacts, contactPairs, contactEnters, nullptr);
  // The old lists become next step's scratch lists.
  triggerPairs.swap(triggers);
  contactPairs.swap(contacts);

  DispatchEvents(triggerEnters, triggerExits, contactEnters);
}

namespace {

// A jointed figure at rest does not go quiet by itself: its small end bodies (hands, feet) keep
// trembling against their joint limits and the ground, now and then faster than any sleeping
// threshold, and one trembling body keeps its whole island awake. So stillness is judged by
// where the bodies are, not how fast they move: a figure none of whose bodies strayed further
// than these from where they were, for SETTLE_TIME, is put to sleep as a whole. Contacts wake it
// as they wake any sleeping island.
constexpr float SETTLE_DRIFT = 0.05f;  // units, centre of mass
// About 29 degrees.
constexpr float SETTLE_TURN = 0.5f;    // radians
constexpr float SETTLE_TIME = 1.0f;    // seconds of simulation

// Trembling is not harmless, though. A limit held against a contact (an elbow pressed straight
// by the chest it lies on, a wrist bent by the ground) is corrected every step by a little
// velocity, and some of it goes where nothing takes it out again: a straight limb rolls about
// its own axis within its twist range, a hand rocks inside its cone, neither costs any height
// and the bodies' drag barely slows them. The energy piles up until a limb turns or slides past
// the bounds above, which restarts the count, for as long as the figure lies there. So once a
// figure has kept within the bounds for LIE_TIME its joints get friction: each step every joint
// takes out the two bodies' relative turning speed, with at most JOINT_FRICTION newton metres
// per kilogram of its lighter body. That is well below what a limb weighs on its joint, so a
// lying figure still slumps and drapes, while the rolling and rocking die out. A figure in
// flight, falling or being pushed leaves the bounds within LIE_TIME and never gets it.
constexpr float LIE_TIME = 0.2f;        // seconds of simulation
constexpr float JOINT_FRICTION = 0.1f;  // N m per kg

// The angle is twice the arccosine of the dot product: 0.9689 gives about 0.5 radians. The
// absolute value treats q and -q as the same rotation, and the cap at 1 keeps rounding from
// turning acos into NaN.
float TurnBetween(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(Quaternion::Dot(a, b)), 1.0f);
  return 2.0f * std::acos(d);
}

// Friction in one joint between two dynamic bodies: an angular impulse, equal and opposite on
// the two, that stops their relative turning, limited to `limit` (N m s).
void BrakeJoint(btRigidBody& a, btRigidBody& b, btScalar limit) {
  btVector3 relative = a.getAngularVelocity() - b.getAngularVelocity();
  btMatrix3x3 k = a.getInvInertiaTensorWorld() + b.getInvInertiaTensorWorld();
  if (k.determinant() <= SIMD_EPSILON) return;
  btVector3 impulse = k.inverse() * -relative;
  btScalar size = impulse.length();
  if (size > limit) impulse *= limit / size;
  a.applyTorqueImpulse(impulse);
  b.applyTorqueImpulse(-impulse);
}

}  // namespace

void Impl::ResetSettling(BodyRec& rec) {
  rec.hasRestAnchor = false;
  rec.restTime = 0.0f;
  rec.restSlept = false;
}

void Impl::SettleJointedFigures(float dt) {
  // Bodies out of the live list were reset when they left it, and are out of the world.
  for (BodyRec* seed : liveBodies.live) {
    bool dynamic = seed->inWorld && !seed->kinematicInWorld;
    if (!dynamic || seed->joints.empty()) {
      ResetSettling(*seed);
      continue;
    }
    if (seed->groupStamp == steps) continue;
    // The figure: every dynamic body reachable through joints.
    group.clear();
    group.push_back(seed);
    seed->groupStamp = steps;
    for (size_t i = 0; i < group.size(); ++i)
      for (JointRec* j : group[i]->joints)
        for (BodyRec* other : {j->a, j->b})
          if (other && other->groupStamp != steps && other->inWorld && !other->kinematicInWorld) {
            other->groupStamp = steps;
            group.push_back(other);
          }

    bool anyActive = false, woken = false, anchored = true;
    float time = SETTLE_TIME * 2.0f;
    for (BodyRec* b : group) {
      bool active = b->rb->isActive();
      anyActive |= active;
      woken |= active && b->restSlept;
      anchored &= b->hasRestAnchor;
      time = std::min(time, b->restTime);
    }
    if (!anyActive) continue;  // asleep: nothing to measure

    bool still = anchored && !woken;
    if (still)
      for (BodyRec* b : group) {
        // The turn (a rotation out of the basis, an arc cosine) only for a body that kept its place.
        const btTransform& now = b->rb->getCenterOfMassTransform();
        if (Vector3::Distance(FromBt(now.getOrigin()), b->restAnchor.position) > SETTLE_DRIFT ||
            TurnBetween(FromBt(now.getRotation()), b->restAnchor.rotation) > SETTLE_TURN) {
          still = false;
          break;
        }
      }
    if (!still) {
      for (BodyRec* b : group) {
        b->restAnchor = PoseFromBt(b->rb->getCenterOfMassTransform());
        b->hasRestAnchor = true;
        b->restTime = 0.0f;
        b->restSlept = false;
      }
      continue;
    }
    time += dt;
    if (time >= LIE_TIME)
      for (BodyRec* b : group)
        for (JointRec* j : b->joints) {
          // Each joint once, from its own body, and only between two bodies of the figure.
          BodyRec* other = j->b;
          if (j->a != b || !other || other->groupStamp != steps) continue;
          float lighter = std::min(b->body->Mass(), other->body->Mass());
          BrakeJoint(*b->rb, *other->rb, JOINT_FRICTION * lighter * dt);
        }
    bool sleep = time >= SETTLE_TIME;
    for (BodyRec* b : group) {
      b->restTime = time;
      if (!sleep) continue;
      b->rb->setLinearVelocity(btVector3(0, 0, 0));
      b->rb->setAngularVelocity(btVector3(0, 0, 0));
      b->rb->forceActivationState(ISLAND_SLEEPING);
      b->restSlept = true;
    }
  }
}

}  // namespace physics_internal

// --- the module ----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine)) {
  // Components attached before the module was added join now.
  for (Component* c : engine.AllComponents()) {
    if (!c) continue;
    // A component that already has a world is skipped, so it cannot get a second record.
    if (auto* col = dynamic_cast<Collider*>(c); col && !col->world_) {
      col->world_ = this;
      col->rec_ = impl_->Add(*col);
    } else if (auto* body = dynamic_cast<RigidBody*>(c); body && !body->world_) {
      body->world_ = this;
      body->rec_ = impl_->Add(*body);
    } else if (auto* joint = dynamic_cast<Joint*>(c); joint && !joint->world_) {
      joint->world_ = this;
      joint->rec_ = impl_->Add(*joint);
    }
  }
}

// Components can outlive the module. Their world pointers are cleared so that later setters and
// detaching no longer call into it, and bodies get their velocities back before the Bullet bodies
// are deleted with impl_.
PhysicsWorld::~PhysicsWorld() {
  for (ColliderRec* c : impl_->colliders) c->collider->world_ = nullptr;
  for (BodyRec* b : impl_->bodies) {
    RigidBody& body = *b->body;
    body.velocity_ = FromBt(b->rb->getLinearVelocity());
    body.angularVelocity_ = FromBt(b->rb->getAngularVelocity());
    body.world_ = nullptr;
  }
  for (JointRec* j : impl_->joints) j->joint->world_ = nullptr;
}

void PhysicsWorld::OnPhysicsStep(float step) { impl_->Step(step); }

void PhysicsWorld::OnSceneUnloaded() {
  // The old scene's components have unregistered themselves; persistent objects keep theirs.
  impl_->topologyDirty = true;
}

Vector3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
  // Bullet stores gravity per body and its setGravity passes over sleeping ones, so the settings
  // of each body are applied again.
  for (BodyRec* b : impl_->bodies) impl_->ApplyBodyFlags(*b);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) {
    engine_.GetLog().Warning("Physics: layer pair (" + std::to_string(a) + ", " + std::to_string(b) +
                             ") is outside 0..31; the layer matrix is unchanged");
    return;
  }
  // For layers 1 and 3, row 1 gets bit 3 (0x8) and row 3 gets bit 1 (0x2), which keeps the matrix
  // symmetric.
  uint32_t ba = 1u << a, bb = 1u << b;
  uint32_t* m = impl_->matrix;
  uint32_t oldA = m[a], oldB = m[b];
  if (collide) {
    m[a] |= bb;
    m[b] |= ba;
  } else {
    m[a] &= ~bb;
    m[b] &= ~ba;
  }
  // Setting a pair to what it already is causes no extra work.
  if (m[a] != oldA || m[b] != oldB) impl_->matrixDirty = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) return false;
  return (impl_->matrix[a] & (1u << b)) != 0;
}

uint32_t PhysicsWorld::LayerRow(int layer) const {
  // An empty row, so an unknown layer collides with nothing, in line with LayersCollide.
  if (layer < 0 || layer >= LAYER_COUNT) return 0;
  return impl_->matrix[layer];
}

int64_t PhysicsWorld::StepCount() const { return impl_->steps; }

int PhysicsWorld::BodiesInWorld() const {
  return static_cast<int>(
      std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const BodyRec* b) { return b->inWorld; }));
}

int PhysicsWorld::CollidersInWorld() const {
  return static_cast<int>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                        [](const ColliderRec* c) { return c->inWorld; }));
}

// Counts joints that have a Bullet constraint, the same test as Joint::InWorld; a registered joint
// may still be waiting for one.
int PhysicsWorld::JointsInWorld() const {
  return static_cast<int>(std::count_if(impl_->joints.begin(), impl_->joints.end(),
                                        [](const JointRec* j) { return j->constraint != nullptr; }));
}

// Includes resting pairs that the last step carried over.
int PhysicsWorld::TriggerOverlapCount() const { return static_cast<int>(impl_->triggerPairs.size()); }
int PhysicsWorld::ContactCount() const { return static_cast<int>(impl_->contactPairs.size()); }

namespace {
// Tries both orders, since the pair is sorted by key and the caller need not know which collider
// comes first.
bool HasPair(const std::vector<PairRec>& pairs, const Collider& a, const Collider& b) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const PairRec& p) {
    return (p.a->collider == &a && p.b->collider == &b) || (p.a->collider == &b && p.b->collider == &a);
  });
}
}  // namespace

bool PhysicsWorld::AreOverlapping(const Collider& a, const Collider& b) const {
  return HasPair(impl_->triggerPairs, a, b);
}

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
  return HasPair(impl_->contactPairs, a, b);
}

void PhysicsWorld::Register(Collider& c) { c.rec_ = impl_->Add(c); }
void PhysicsWorld::Register(RigidBody& b) { b.rec_ = impl_->Add(b); }
void PhysicsWorld::Register(Joint& j) { j.rec_ = impl_->Add(j); }

void PhysicsWorld::Unregister(Collider& c) {
  if (c.rec_) impl_->Remove(c.rec_);
}

void PhysicsWorld::Unregister(RigidBody& b) {
  if (!b.rec_) return;
  // Has to happen before Remove, which deletes the btRigidBody holding the current velocities.
  b.velocity_ = FromBt(b.rec_->rb->getLinearVelocity());
  b.angularVelocity_ = FromBt(b.rec_->rb->getAngularVelocity());
  impl_->Remove(b.rec_);
}

void PhysicsWorld::Unregister(Joint& j) {
  if (j.rec_) impl_->Remove(j.rec_);
}

void PhysicsWorld::MarkTopologyDirty() { impl_->topologyDirty = true; }

void PhysicsWorld::MarkShapeDirty(Collider& c) {
  if (!c.rec_) return;
  c.rec_->shapeDirty = true;
  impl_->Wake(*c.rec_);
}

void PhysicsWorld::MarkJointDirty(Joint& j, bool resetFrames) {
  if (!j.rec_) return;
  j.rec_->dirty = true;
  if (resetFrames) j.rec_->haveFrames = false;
  impl_->Wake(*j.rec_);
  impl_->anchorsDirty = true;
}

void PhysicsWorld::NoteChanged(Collider& c) {
  if (c.rec_) impl_->Wake(*c.rec_);
}

void PhysicsWorld::NoteChanged(RigidBody& b) {
  if (b.rec_) impl_->Wake(*b.rec_);
}

void PhysicsWorld::NoteChanged(Joint& j) {
  if (j.rec_) impl_->Wake(*j.rec_);
}

void PhysicsWorld::ApplyKinematicSwitch(RigidBody& b) {
  if (!b.rec_) return;
  impl_->Wake(*b.rec_);
  impl_->anchorsDirty = true;
  impl_->SwitchKinematic(*b.rec_);
}

void PhysicsWorld::ApplyBodySettings(RigidBody& b) {
  if (b.rec_) impl_->ApplyBodyFlags(*b.rec_);
}

}  // namespace engine
