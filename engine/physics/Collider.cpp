/*
 * Connects a collider component to the physics world and turns its settings into Bullet shapes.
 * The setters store plain values and then leave a notice with the world, to be acted on at the
 * next step; without a world the values are still stored and the notice is skipped. BuildShape
 * stands apart from that traffic: from a collider and a world scale it makes a new shape, along
 * with the inner radius and volume measured from the same scaled sizes.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

using namespace physics_internal;

Collider::~Collider() = default;

void Collider::OnAttached() {
  world_ = PhysicsWorld::Of(GetEngine());
  if (world_)
    world_->Register(*this);
  else
    GetEngine().GetLog().Warning("Physics: collider on \"" + Object().Name() +
                                 "\" ignored: the engine has no physics world");
}

void Collider::OnDetached() {
  if (world_) world_->Unregister(*this);
  // Cleared so that setters called after this point no longer send notices to a world that has
  // dropped the collider.
  world_ = nullptr;
}

// Enabled and active states are read at the next step.
void Collider::OnEnabledChanged() {
  if (world_) world_->NoteChanged(*this);
}
void Collider::OnActiveChanged(bool) {
  if (world_) world_->NoteChanged(*this);
}

void Collider::OnHierarchyChanged() {
  // A new parent can put a different rigid body nearest to this collider, so the notice concerns
  // ownership, not the shape.
  if (world_) world_->MarkTopologyDirty();
}

void Collider::ShapeChanged() {
  if (world_) world_->MarkShapeDirty(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  // BuildShape does not read the trigger flag, so a plain notice is enough and the shape is not
  // marked dirty.
  if (world_) world_->NoteChanged(*this);
}

void Collider::SetCenter(Vector3 center) {
  if (center == center_) return;
  center_ = center;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  if (material == material_) return;
  material_ = material;
  ShapeChanged();
}

RigidBody* Collider::AttachedRigidBody() const {
  // A body marked for destruction is passed over and the climb goes on, so a live body on the
  // parent is found even while the object's own is going away.
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (RigidBody* b = o->GetComponent<RigidBody>(); b && !b->IsMarkedForDestruction()) return b;
  return nullptr;
}

Vector3 Collider::WorldCenter() const { return Object().TransformPoint(center_); }

bool Collider::InWorld() const { return rec_ && rec_->inWorld; }

namespace physics_internal {

namespace {
// Degenerate scales (0 is legal on objects) still give a valid, tiny shape.
constexpr float MIN_SIZE = 1e-4f;
// Bullet keeps a margin around convex shapes for robust contacts; a fixed 4 cm would swallow
// small shapes (or, on hulls, inflate them), so it shrinks with the shape.
constexpr float MAX_MARGIN = 0.04f;

}  // namespace

// The shape is allocated here and handed out as a raw pointer, so releasing it falls to the
// caller. Sizes come from the scale passed in, not from the object's current one.
ShapeBuild BuildShape(const Collider& c, Vector3 s) {
  ShapeBuild out;
  switch (c.Kind()) {
    case ColliderKind::Box: {
      Vector3 size = static_cast<const BoxCollider&>(c).Size();
      // Half extents, with mirrored (negative) scales made positive. Size (1, 1, 1) at scale (-2,
      // 1, 0) gives (1, 0.5, 0.0001).
      Vector3 he(std::max(std::fabs(size.x * s.x) * 0.5f, MIN_SIZE),
                 std::max(std::fabs(size.y * s.y) * 0.5f, MIN_SIZE),
                 std::max(std::fabs(size.z * s.z) * 0.5f, MIN_SIZE));
      auto* box = new btBoxShape(ToBt(he));
      float inner = std::min({he.x, he.y, he.z});
      box->setMargin(std::min(MAX_MARGIN, inner * 0.2f));
      out.shape = box;
      out.innerRadius = inner;
      out.volume = 8.0f * he.x * he.y * he.z;
      break;
    }
    case ColliderKind::Sphere: {
      // A sphere cannot stretch, so the largest scale component wins: radius 0.5 at scale (1, 3,
      // 2) becomes 1.5.
      float r = static_cast<const SphereCollider&>(c).Radius() *
                std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
      r = std::max(std::fabs(r), MIN_SIZE);
      out.shape = new btSphereShape(r);
      out.innerRadius = r;
      out.volume = 4.0f / 3.0f * PI * r * r * r;
      break;
    }
    case ColliderKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      float r = std::max(cap.WorldRadiusFor(s), MIN_SIZE);
      float half = std::max(cap.WorldHalfSegmentFor(s), MIN_SIZE);
      btCapsuleShape* shape = nullptr;
      // Bullet's capsule height is the distance between the cap centres, without the caps, hence
      // twice the half segment and not the collider's Height().
      switch (cap.Direction()) {
        case CapsuleAxis::X: shape = new btCapsuleShapeX(r, 2.0f * half); break;
        case CapsuleAxis::Y: shape = new btCapsuleShape(r, 2.0f * half); break;
        case CapsuleAxis::Z: shape = new btCapsuleShapeZ(r, 2.0f * half); break;
      }
      out.shape = shape;
      out.innerRadius = r;
      out.volume = PI * r * r * (2.0f * half) + 4.0f / 3.0f * PI * r * r * r;
      break;
    }
    case ColliderKind::ConvexMesh: {
      const auto& points = static_cast<const MeshCollider&>(c).Points();
      if (points.size() < 4) {
        // Not a solid; a small ball keeps the collider usable.
        c.GetEngine().GetLog().Warning("Physics: mesh collider on \"" + c.Object().Name() +
                                       "\" has fewer than 4 points; using a ball of radius 0.05");
        out.shape = new btSphereShape(0.05f);
        out.innerRadius = 0.05f;
        out.volume = 4.0f / 3.0f * PI * 0.05f * 0.05f * 0.05f;
        break;
      }
      std::vector<float> coords;
      coords.reserve(points.size() * 3);
      // The bounds start inverted so that the first point sets both; the check above guarantees
      // there are points.
      Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
      for (Vector3 p : points) {
        Vector3 q = Vector3::Scale(p, s);
        coords.insert(coords.end(), {q.x, q.y, q.z});
        for (int i = 0; i < 3; ++i) {
          lo[i] = std::min(lo[i], q[i]);
          hi[i] = std::max(hi[i], q[i]);
        }
      }
      btConvexHullComputer hull;
      hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(points.size()), 0, 0);
      auto* shape = new btConvexHullShape();
      // False puts off the bounds update for each point; the single recalcLocalAabb below does it
      // once for all.
      for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
      shape->recalcLocalAabb();
      for (int i = 0; i < hull.edges.size(); ++i) {
        const btConvexHullComputer::Edge& e = hull.edges[i];
        int from = e.getSourceVertex(), to = e.getTargetVertex();
        // The hull computer lists an edge once in each direction; keeping only the ascending one
        // stores each edge once.
        if (from < to) {
          out.hullEdges.push_back(FromBt(hull.vertices[from]));
          out.hullEdges.push_back(FromBt(hull.vertices[to]));
        }
      }
      Vector3 ext = (hi - lo) * 0.5f;
      float inner = std::max(std::min({ext.x, ext.y, ext.z}), MIN_SIZE);
      // A hull's margin is added outside its points, so it takes a smaller share than a box's:
      // with a half extent of 0.5 it is 0.025, where the box gets the full 0.04.
      shape->setMargin(std::min(MAX_MARGIN, inner * 0.05f));
      out.shape = shape;
      out.innerRadius = inner;
      // An estimate, not the hull's true volume: half of the bounding box, so points spanning 2 x
      // 2 x 2 count as 4.
      out.volume = 8.0f * ext.x * ext.y * ext.z * 0.5f;
      break;
    }
  }
  return out;
}

}  // namespace physics_internal

}  // namespace engine
