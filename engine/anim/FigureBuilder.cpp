#include "engine/anim/FigureBuilder.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/FigureLook.h"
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

constexpr float BONE_FRICTION = 0.7f;
constexpr float BONE_DRAG = 0.05f;
constexpr float BONE_ANGULAR_DRAG = 0.6f;

Collider* AddShape(SceneObject& bone, const BoneShape& s, float k) {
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
  if (!c) return nullptr;
  c->SetCenter(s.center * k);
  PhysicsMaterial m;
  m.friction = BONE_FRICTION;
  c->SetMaterial(m);
  return c;
}

Joint* AddJoint(SceneObject& bone, const BoneJoint& j, RigidBody& parentBody) {
  Joint* joint = nullptr;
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
  joint->SetAnchor(Vector3::Zero());
  joint->SetConnectedBody(&parentBody);
  return joint;
}

AnimationGraph GraphFor(FigureKind kind) {
  switch (kind) {
    case FigureKind::Teammate: return HumanRig::TeammateGraph();
    case FigureKind::Defender: return HumanRig::DefenderGraph();
    case FigureKind::Goalkeeper: return HumanRig::GoalkeeperGraph();
  }
  return HumanRig::DefenderGraph();
}

}  // namespace

FigureKit FigureKit::For(FigureKind kind) {
  const Color skin = Color::FromBytes(214, 160, 118);
  const Color shoes = Color::FromBytes(40, 40, 44);
  const Color mask = Color::FromBytes(200, 204, 210);
  switch (kind) {
    case FigureKind::Teammate:
      return {Color::FromBytes(36, 96, 214), Color::FromBytes(250, 250, 245), Color::FromBytes(236, 234, 226),
              Color::FromBytes(30, 78, 190), mask, skin, shoes};
    case FigureKind::Defender:
      return {Color::FromBytes(214, 44, 40), Color::FromBytes(255, 214, 64), Color::FromBytes(60, 60, 68),
              Color::FromBytes(196, 36, 34), mask, skin, shoes};
    case FigureKind::Goalkeeper:
      return {Color::FromBytes(250, 176, 24), Color::FromBytes(30, 30, 34), Color::FromBytes(36, 36, 40),
              Color::FromBytes(34, 34, 38), Color::FromBytes(250, 176, 24), skin, shoes};
  }
  return {};
}

FigureOptions FigureBuilder::OptionsFor(FigureKind kind) {
  FigureOptions o;
  o.kind = kind;
  o.kit = FigureKit::For(kind);
  return o;
}

FigureParts FigureBuilder::Build(SceneObject& parent, const FigureOptions& options) {
  Engine& engine = parent.GetEngine();
  const float k = options.height / HumanRig::DEFAULT_HEIGHT;
  FigureParts parts;

  const bool keeper = options.kind == FigureKind::Goalkeeper;
  SceneObject* model =
      engine.CreateObject(options.kind == FigureKind::Teammate ? TEAMMATE_MODEL : DEFENDER_MODEL, &parent);
  model->SetLocalPosition(options.modelPosition);
  model->SetLayer(options.layer);
  SceneObject* animated = model;
  if (keeper) {
    animated = engine.CreateObject(KEEPER_INNER, model);
    animated->SetLayer(options.layer);
  }
  parts.model = model;
  parts.animated = animated;

  std::array<SceneObject*, HumanRig::BONE_COUNT> bones = HumanRig::BuildSkeleton(*animated, options.height);
  for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
    bones[i]->SetLayer(options.layer);
    parts.bones[i] = bones[i];
  }

  if (options.bodies) {
    const BoneTable& table = HumanRig::Table();
    for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
      parts.colliders[i] = AddShape(*bones[i], table.Row(i).shape, k);
      RigidBody* body = bones[i]->AddComponent<RigidBody>();
      body->SetMass(table.Row(i).mass * k * k * k);
      body->SetDrag(BONE_DRAG);
      body->SetAngularDrag(BONE_ANGULAR_DRAG);
      body->SetKinematic(true);
      parts.bodies[i] = body;
    }
    for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
      auto b = static_cast<HumanBone>(i);
      if (b == HumanBone::Hips) continue;
      parts.joints[i] =
          AddJoint(*bones[i], table.Row(i).joint, *parts.bodies[BoneIndex(HumanRig::Parent(b))]);
    }
  }

  if (options.look) FigureLook::Dress(parts, options.kit, options.height);

  auto* controller = animated->AddComponent<AnimationController>();
  controller->SetGraph(GraphFor(options.kind));
  parts.controller = controller;
  return parts;
}

void FigureBuilder::SetRagdoll(const FigureParts& parts, bool ragdoll) {
  if (AnimationController* c = parts.controller.Get()) c->SetEnabled(!ragdoll);
  for (const auto& h : parts.bodies)
    if (RigidBody* b = h.Get()) b->SetKinematic(!ragdoll);
}

}  // namespace engine
