// Queries of the physics world between steps: ray casts and debug outlines.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using namespace physics_internal;

namespace {

// An infinite ray end point gives NaN inside Bullet; this is far beyond any scene.
constexpr float RAY_FAR = 1e5f;

struct RayCandidate {
  ColliderRec* collider;
  float fraction;
  Vector3 normal;
};

// Filters by the layer bit against the mask only. Bullet's default test also requires the ray's
// group in the object's matrix row, which would hide objects whose row is empty.
struct LayerRayCallback final : btCollisionWorld::RayResultCallback {
  const Impl& impl;
  uint32_t mask;
  std::vector<RayCandidate> hits;

  LayerRayCallback(const Impl& i, uint32_t m) : impl(i), mask(m) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == TAG_COLLIDER) {
      int layer = static_cast<const ColliderRec*>(o->getUserPointer())->collider->Object().Layer();
      return ((1u << (layer & 31)) & mask) != 0;
    }
    if (o->getUserIndex() == TAG_BODY)
      return (static_cast<const BodyRec*>(o->getUserPointer())->childLayerBits & mask) != 0;
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = impl.Resolve(r.m_collisionObject, index);
    if (!rec) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({rec, r.m_hitFraction, FromBt(n).Normalized()});
    m_collisionObject = r.m_collisionObject;
    // Every hit is wanted: the nearest may turn out to contain the origin or be filtered.
    return m_closestHitFraction;
  }
};

// Collects Bullet's outline drawing into lines.
struct LineCollector final : btIDebugDraw {
  std::vector<Line>* out = nullptr;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    out->push_back({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z())});
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int) override {}
  int getDebugMode() const override { return DBG_DrawWireframe; }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                uint32_t layerMask) {
  Vector3 dir = direction.Normalized();
  if (dir == Vector3::Zero() || !(maxDistance > 0.0f)) return std::nullopt;
  float length = std::isfinite(maxDistance) ? std::min(maxDistance, RAY_FAR) : RAY_FAR;
  // Scripts move things between steps and cast at once: the ray sees the transforms as they are.
  impl_->PushPoses(true);

  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  LayerRayCallback cb(*impl_, layerMask);
  impl_->world->rayTest(from, to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const RayCandidate& x, const RayCandidate& y) { return x.fraction < y.fraction; });
  for (const RayCandidate& h : cb.hits) {
    Collider& c = *h.collider->collider;
    // The world changes only at the next step; what scripts switched off since is skipped here.
    if (!Impl::Eligible(c)) continue;
    if (((1u << (c.Object().Layer() & 31)) & layerMask) == 0) continue;
    if (Vector3::Distance(c.ClosestPoint(origin), origin) < 1e-5f) continue;  // contains the origin
    RaycastHit hit;
    hit.collider = &c;
    hit.object = &c.Object();
    hit.distance = h.fraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = h.normal;
    return hit;
  }
  return std::nullopt;
}

void PhysicsWorld::DebugLines(std::vector<Line>& out) const {
  static const btVector3 STATIC_COLOUR(0.65f, 0.65f, 0.65f);
  static const btVector3 TRIGGER_COLOUR(1.0f, 0.85f, 0.2f);
  static const btVector3 DYNAMIC_COLOUR(0.2f, 0.9f, 0.3f);
  static const btVector3 SLEEPING_COLOUR(0.25f, 0.45f, 0.3f);
  static const btVector3 KINEMATIC_COLOUR(0.3f, 0.6f, 1.0f);

  LineCollector drawer;
  drawer.out = &out;
  btDiscreteDynamicsWorld& world = *impl_->world;
  btIDebugDraw* previous = world.getDebugDrawer();
  world.setDebugDrawer(&drawer);

  auto draw = [&](const ColliderRec& c, const btTransform& t, const btVector3& colour) {
    if (!c.build.hullEdges.empty()) {
      Pose p = PoseFromBt(t);
      Color col(colour.x(), colour.y(), colour.z());
      for (size_t i = 0; i + 1 < c.build.hullEdges.size(); i += 2)
        out.push_back({p.Apply(c.build.hullEdges[i]), p.Apply(c.build.hullEdges[i + 1]), col});
      return;
    }
    world.debugDrawObject(t, c.build.shape, colour);
  };

  for (const ColliderRec* c : impl_->colliders)
    if (c->inWorld && c->OwnObject())
      draw(*c, c->object->getWorldTransform(), c->trigger ? TRIGGER_COLOUR : STATIC_COLOUR);
  for (const BodyRec* b : impl_->bodies) {
    if (!b->inWorld) continue;
    const btVector3& colour = b->kinematicInWorld ? KINEMATIC_COLOUR
                              : b->rb->isActive() ? DYNAMIC_COLOUR
                                                  : SLEEPING_COLOUR;
    const btTransform& t = b->rb->getWorldTransform();
    for (size_t i = 0; i < b->children.size(); ++i) {
      btTransform local =
          b->compound ? b->compound->getChildTransform(static_cast<int>(i)) : btTransform::getIdentity();
      draw(*b->children[i], t * local, colour);
    }
  }
  world.setDebugDrawer(previous);
}

}  // namespace engine
