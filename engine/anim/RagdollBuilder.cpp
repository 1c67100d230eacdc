/*
 * Builds a ragdoll skeleton from a bone table in passes: first the bones, then a collider and a
 * kinematic body on each, last the joints between the bodies. The returned lists share the table's
 * row index, so entry i of each belongs to the same bone. SetDynamic later switches the bodies
 * between following the bones and falling.
 */
#include "engine/anim/RagdollBuilder.h"

#include "engine/anim/BoneTable.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

Collider* AddShape(SceneObject& bone, const BoneShape& s, float k, float friction) {
  Collider* c = nullptr;
  switch (s.kind) {
    case ColliderKind::Box: {
      auto* box = bone.AddComponent<BoxCollider>();
      box->SetSize(s.size * k);
      c = box;
      break;
    }
    case ColliderKind::Sphere: {
      auto* sphere = bone.AddComponent<SphereCollider>();
      sphere->SetRadius(s.size.x * k);
      c = sphere;
      break;
    }
    case ColliderKind::Capsule: {
      auto* capsule = bone.AddComponent<CapsuleCollider>();
      capsule->SetRadius(s.size.x * k);
      capsule->SetHeight(s.size.y * k);
      capsule->SetDirection(CapsuleAxis::Y);
      c = capsule;
      break;
    }
    case ColliderKind::ConvexMesh: break;
  }
  // A ConvexMesh shape gets no collider, but Build still gives its bone a body.
  if (!c) return nullptr;
  c->SetCenter(s.center * k);
  PhysicsMaterial m;
  m.friction = friction;
  c->SetMaterial(m);
  return c;
}

Joint* AddJoint(SceneObject& bone, const BoneJoint& j, RigidBody& parentBody) {
  Joint* joint = nullptr;
  // Any kind other than Hinge is built as a cone twist.
  if (j.kind == JointKind::Hinge) {
    auto* hinge = bone.AddComponent<HingeJoint>();
    hinge->SetUseLimits(true);
    hinge->SetLimits(j.a, j.b);
    joint = hinge;
  } else {
    auto* cone = bone.AddComponent<ConeTwistJoint>();
    cone->SetSwingAxis({1, 0, 0});
    cone->SetLimits(j.a, j.b, j.c);
    joint = cone;
  }
  joint->SetAxis(j.axis);
  // A bone's origin is the point where it meets its parent, so the joint turns there.
  joint->SetAnchor(Vector3::Zero());
  joint->SetConnectedBody(&parentBody);
  return joint;
}

}  // namespace

void RagdollParts::SetDynamic(bool dynamic) const {
  // Null handles, as in parts built without bodies, are skipped.
  for (const auto& h : bodies)
    if (RigidBody* b = h.Get()) b->SetKinematic(!dynamic);
}

RagdollParts RagdollBuilder::Build(SceneObject& root, const BoneTable& table, float height,
                                   const RagdollOptions& options) {
  const float k = height / table.ReferenceHeight();
  const auto count = static_cast<size_t>(table.Count());
  RagdollParts parts;
  parts.bones.resize(count);
  parts.bodies.resize(count);
  parts.colliders.resize(count);
  parts.joints.resize(count);

  std::vector<SceneObject*> bones = table.BuildSkeleton(root, height);
  for (size_t i = 0; i < count; ++i) {
    bones[i]->SetLayer(options.layer);
    parts.bones[i] = bones[i];
  }
  // Without bodies the other three lists keep their full length and hold null handles, so indexing
  // by row stays valid.
  if (!options.bodies) return parts;

  for (size_t i = 0; i < count; ++i) {
    const BoneRow& row = table.Row(static_cast<int>(i));
    parts.colliders[i] = AddShape(*bones[i], row.shape, k, options.friction);
    RigidBody* body = bones[i]->AddComponent<RigidBody>();
    // Mass follows volume: at half the reference height k is 0.5, so 8 kg becomes 8 * 0.125 = 1
    // kg.
    body->SetMass(row.mass * k * k * k);
    body->SetDrag(options.drag);
    body->SetAngularDrag(options.angularDrag);
    body->SetKinematic(true);
    parts.bodies[i] = body;
  }
  // Runs once every body exists, and starts at 1 because the root is its own parent and has no
  // other body to join.
  for (size_t i = 1; i < count; ++i) {
    const BoneRow& row = table.Row(static_cast<int>(i));
    parts.joints[i] = AddJoint(*bones[i], row.joint, *parts.bodies[static_cast<size_t>(row.parent)]);
  }
  return parts;
}

}  // namespace engine
