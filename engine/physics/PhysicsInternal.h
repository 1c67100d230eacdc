#pragma once

// Internal to the physics layer (only its .cpp files include this): the records the world keeps
// per collider, body and joint, and the world's private state. Bullet types are only declared
// here, so that no header of the layer pulls Bullet in.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btEmptyShape;
class btQuaternion;
class btRigidBody;
class btTransform;
class btTypedConstraint;
class btVector3;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Engine;
class Joint;
class RigidBody;
class SceneObject;

namespace physics_internal {

// A rigid placement without scale (what Bullet transforms hold).
struct Pose {
  Vector3 position;
  Quaternion rotation;
  bool operator==(const Pose&) const = default;
  Pose operator*(const Pose& o) const { return {position + rotation * o.position, rotation * o.rotation}; }
  Pose Inverse() const {
    Quaternion inv = rotation.Inverse();
    return {inv * -position, inv};
  }
  Vector3 Apply(Vector3 p) const { return position + rotation * p; }
};

btVector3 ToBt(Vector3 v);
Vector3 FromBt(const btVector3& v);
btQuaternion ToBt(Quaternion q);
Quaternion FromBt(const btQuaternion& q);
btTransform ToBt(const Pose& p);
Pose PoseFromBt(const btTransform& t);

// The rigid pose of an object (its world scale is baked into shape sizes instead).
Pose ObjectPose(const SceneObject& obj);

// Marks on the user index of every collision object the world owns, telling which record the
// user pointer leads to.
constexpr int TAG_COLLIDER = 0x50c1;
constexpr int TAG_BODY = 0x50c2;

// A collider shape in world units with the sizes it was built from.
struct ShapeBuild {
  btCollisionShape* shape = nullptr;
  float innerRadius = 0.0f;  // smallest half thickness: moving further per step can skip things
  float volume = 0.0f;
  std::vector<Vector3> hullEdges;  // convex meshes: edge end points, pairs, shape space
};
ShapeBuild BuildShape(const Collider& c, Vector3 worldScale);

struct BodyRec;

// Records that the step can pass over: those that stay as they are until a notice (a setter, an
// activation change, a change of ownership) wakes them. The live ones are kept in the order the
// records were added, which is the order in which their changes reach Bullet.
template <class Rec>
struct LiveList {
  std::vector<Rec*> live;   // by seq
  std::vector<Rec*> woken;  // woken since the last merge, any order; all out of the world

  void Wake(Rec& r) {
    if (r.live) return;
    r.live = true;
    woken.push_back(&r);
  }
  void Merge();
  void Erase(Rec& r) {
    if (!r.live) return;
    std::erase(live, &r);
    std::erase(woken, &r);
    r.live = false;
  }
};

struct ColliderRec {
  Collider* collider = nullptr;
  uint64_t seq = 0;    // order of addition, as in Impl::colliders
  bool live = false;   // in Impl::liveColliders: eligible, or not yet seen since it changed
  uint64_t key = 0;    // creation serial: the stable order of pairs and events
  uint32_t epoch = 0;  // bumped whenever the collider stops taking part; older pairs end silently
  BodyRec* owner = nullptr;
  bool inWorld = false;
  bool trigger = false;  // as last put into the world
  int layer = 0;         // filtering layer as last put into the world (a body's for its solids)
  bool shapeDirty = true;
  Vector3 builtScale;
  ShapeBuild build;
  btCollisionObject* object = nullptr;  // own object: static solids and every trigger
  int childIndex = -1;                  // solids of bodies: index in the body's compound
  Pose objectPose;                      // last pose pushed to the own object
  Pose localInBody;                     // solids of bodies: shape placement in the body object's frame
  Pose prevDetect;                      // shape pose at the previous step's detection
  bool hasPrev = false;

  bool OwnObject() const { return trigger || owner == nullptr; }
  Pose ShapePose() const;  // current, from the transform
};

struct JointRec;

struct BodyRec {
  RigidBody* body = nullptr;
  uint64_t seq = 0;
  bool live = false;  // in Impl::liveBodies: in the world, or not yet seen since it changed
  uint64_t key = 0;
  btRigidBody* rb = nullptr;
  btCompoundShape* compound = nullptr;  // owned when the body has several solid colliders
  std::vector<ColliderRec*> owned;      // every collider it owns, triggers and disabled ones too
  std::vector<ColliderRec*> children;   // the solids in the built shape, by child index
  Pose comLocal;                        // centre-of-mass frame in the object's frame
  Vector3 inertia = Vector3::One();     // principal moments for mass 1 (scaled by the mass)
  bool inWorld = false;
  bool structureDirty = true;
  bool kinematicInWorld = false;
  bool anchorsDynamic = false;  // a joint links it to a dynamic body, this step
  bool anchorsBefore = false;
  bool markedSeen = false;
  int layer = 0;
  int depth = 0;
  uint32_t childLayerBits = 0;  // own layers of the solids, for ray masks
  Pose lastWritten;             // object pose after the last write-back or push
  // Body transform at the previous step's detection, as Bullet held it (origin, basis rows):
  // turned into a pose only when a sweep needs it.
  Vector3 prevOrigin;
  float prevBasis[3][3] = {};
  bool hasPrev = false;
  Vector3 velocityIn;  // going into the last step: what a contact of that step met
  std::vector<JointRec*> joints;
  // Settling of a jointed figure: the pose its stillness is measured from, and for how long
  // (seconds of simulation) the whole figure stayed near it.
  Pose restAnchor;
  bool hasRestAnchor = false;
  float restTime = 0.0f;
  bool restSlept = false;  // put to sleep by the settling rule, and not woken since
  int64_t groupStamp = -1;
};

struct JointRec {
  Joint* joint = nullptr;
  uint64_t seq = 0;
  bool live = false;  // in Impl::liveJoints: anything but placed and waiting for a parked body
  btTypedConstraint* constraint = nullptr;
  BodyRec* own = nullptr;  // the body on the joint's object, refreshed with ownership
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  bool haveFrames = false;
  bool dirty = true;
  bool warned = false;
  Pose frameInA;  // joint frame in the own object's frame
  Pose frameInB;  // in the connected object's frame, or in the world without one
};

// A pair of colliders, keys in ascending order.
struct PairRec {
  uint64_t keyA = 0, keyB = 0;
  uint32_t epochA = 0, epochB = 0;
  ColliderRec* a = nullptr;
  ColliderRec* b = nullptr;
  Vector3 point;   // contacts: deepest point, on b
  Vector3 normal;  // contacts: from b towards a
  auto Key() const { return std::tie(keyA, keyB, epochA, epochB); }
  bool operator<(const PairRec& o) const { return Key() < o.Key(); }
  bool operator==(const PairRec& o) const { return Key() == o.Key(); }
};
PairRec MakePair(ColliderRec* x, ColliderRec* y);

struct Impl {
  explicit Impl(Engine& engine);
  ~Impl();

  Engine& engine;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btEmptyShape> emptyShape;

  Vector3 gravity{0.0f, -9.81f, 0.0f};
  uint32_t matrix[LAYER_COUNT];
  bool matrixDirty = false;
  bool topologyDirty = true;
  bool anchorsDirty = true;  // joints or kinematic flags changed: which parked bodies must join
  int64_t steps = 0;
  uint64_t nextSeq = 0;

  std::vector<ColliderRec*> colliders;  // creation order
  std::vector<BodyRec*> bodies;         // creation order
  std::vector<JointRec*> joints;
  LiveList<ColliderRec> liveColliders;
  LiveList<BodyRec> liveBodies;
  LiveList<JointRec> liveJoints;
  std::vector<BodyRec*> writeOrder;  // this step's write-back, parents before children

  // Reused by every step.
  std::vector<PairRec> stepTriggers, stepContacts, gonePairs, stepTriggerEnters, stepTriggerExits,
      stepContactEnters;
  std::vector<BodyRec*> group;

  std::vector<PairRec> triggerPairs;  // after the last step, sorted
  std::vector<PairRec> contactPairs;
  std::vector<PairRec> sweptPairs;  // found by sweeps this step

  // Records.
  ColliderRec* Add(Collider& c);
  BodyRec* Add(RigidBody& b);
  JointRec* Add(Joint& j);
  void Remove(ColliderRec* rec);
  void Remove(BodyRec* rec);
  void Remove(JointRec* rec);

  // Notices: the record may have to do something at the next step.
  void Wake(ColliderRec& rec) { liveColliders.Wake(rec); }
  void Wake(BodyRec& rec) { liveBodies.Wake(rec); }
  void Wake(JointRec& rec) { liveJoints.Wake(rec); }
  void WakeAll();
  void DirtyStructure(BodyRec& rec) {
    rec.structureDirty = true;
    Wake(rec);
  }
  void ResetSettling(BodyRec& rec);

  // The step, in order. The Sync functions return whether the record stays live.
  void Step(float dt);
  void Synchronise();
  void UpdateOwnership();
  void UpdateAnchors();
  bool SyncCollider(ColliderRec& rec);
  bool SyncBody(BodyRec& rec);
  bool SyncJoint(JointRec& rec);
  void ApplyQueued(BodyRec& rec);
  void Sweep();
  void WriteBack();
  void SettleJointedFigures(float dt);
  void CollectPairs(std::vector<PairRec>& triggers, std::vector<PairRec>& contacts);
  void Deliver(const PairRec& p, int kind);
  void DispatchEvents(const std::vector<PairRec>& triggerEnters, const std::vector<PairRec>& triggerExits,
                      const std::vector<PairRec>& contactEnters);

  // Pieces.
  uint32_t Row(int layer) const { return matrix[layer & 31]; }
  void AddOwnObject(ColliderRec& rec);
  void RemoveOwnObject(ColliderRec& rec);
  void LeaveWorld(ColliderRec& rec);
  void BuildBody(BodyRec& rec);
  void ReleaseBodyShape(BodyRec& rec);
  void AddBodyToWorld(BodyRec& rec);
  void RemoveBodyFromWorld(BodyRec& rec);
  void ApplyBodyFlags(BodyRec& rec);
  void SwitchKinematic(BodyRec& rec);
  void BuildJoint(JointRec& rec);
  void PlaceJointFrames(JointRec& rec, BodyRec* b);
  void DropJoint(JointRec& rec);
  void DropJointsOf(BodyRec& rec);
  void PushPoses(bool forQuery);
  void PurgePairs(const ColliderRec* rec);
  bool StillPaired(const PairRec& p) const;
  bool Qualifies(const ColliderRec& a, const ColliderRec& b) const;
  void SweepShape(ColliderRec& mover, const Pose& from, const Pose& to);
  void PushColliderPose(ColliderRec& rec, bool updateBounds);
  void PushBodyPose(BodyRec& rec, bool updateBounds);
  ColliderRec* Resolve(const btCollisionObject* obj, int childIndex) const;
  static bool Eligible(const Collider& c);
  static bool Eligible(const RigidBody& b);
  void CheckIdle() const;  // debug builds: a record left out would have done nothing
};

template <class Rec>
void LiveList<Rec>::Merge() {
  if (woken.empty()) return;
  auto bySeq = [](const Rec* x, const Rec* y) { return x->seq < y->seq; };
  std::sort(woken.begin(), woken.end(), bySeq);
  size_t n = live.size();
  live.insert(live.end(), woken.begin(), woken.end());
  std::inplace_merge(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(n), live.end(), bySeq);
  woken.clear();
}

}  // namespace physics_internal
}  // namespace engine
