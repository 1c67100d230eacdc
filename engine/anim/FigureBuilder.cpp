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

// Collider of a bone at DEFAULT_HEIGHT. Non-adjacent bones keep a few centimetres apart in the
// rest pose (hanging arms clear the lower torso, the thighs clear each other), so that a figure
// switched to dynamic does not start by pushing itself apart.
struct ShapeSpec {
  ColliderKind kind;
  Vector3 center;
  Vector3 size;   // box: edge lengths; capsule: (radius, height, -); sphere: (radius, -, -)
};

ShapeSpec Shape(HumanBone b) {
  switch (b) {
    case HumanBone::Hips: return {ColliderKind::Box, {0, 0, 0}, {0.28f, 0.18f, 0.20f}};
    case HumanBone::Spine: return {ColliderKind::Box, {0, 0.12f, 0}, {0.26f, 0.20f, 0.18f}};
    case HumanBone::Spine2: return {ColliderKind::Box, {0, 0.12f, 0}, {0.30f, 0.24f, 0.20f}};
    case HumanBone::Head: return {ColliderKind::Sphere, {0, 0.13f, 0.01f}, {0.12f, 0, 0}};
    case HumanBone::LeftArm:
    case HumanBone::RightArm: return {ColliderKind::Capsule, {0, -0.135f, 0}, {0.05f, 0.27f, 0}};
    case HumanBone::LeftForeArm:
    case HumanBone::RightForeArm: return {ColliderKind::Capsule, {0, -0.125f, 0}, {0.045f, 0.25f, 0}};
    case HumanBone::LeftHand:
    case HumanBone::RightHand: return {ColliderKind::Capsule, {0, -0.07f, 0.01f}, {0.04f, 0.15f, 0}};
    case HumanBone::LeftUpLeg:
    case HumanBone::RightUpLeg: return {ColliderKind::Capsule, {0, -0.21f, 0}, {0.07f, 0.42f, 0}};
    case HumanBone::LeftLeg:
    case HumanBone::RightLeg: return {ColliderKind::Capsule, {0, -0.205f, 0}, {0.055f, 0.41f, 0}};
    case HumanBone::LeftFoot:
    case HumanBone::RightFoot: return {ColliderKind::Box, {0, -0.04f, 0.06f}, {0.10f, 0.08f, 0.25f}};
  }
  return {ColliderKind::Box, {}, {0.1f, 0.1f, 0.1f}};
}

// Joint limits, degrees. Cones: swing 1 about x (forward and back), swing 2 about z (sideways),
// twist about the bone. Hinges turn about x: the knee bends back (+), the elbow forward (-).
struct JointSpec {
  JointKind kind;
  Vector3 twistAxis;
  float a, b, c;  // cone: swing1, swing2, twist; hinge: min, max, unused
};

JointSpec Limits(HumanBone b) {
  const Vector3 down{0, -1, 0}, up{0, 1, 0};
  switch (b) {
    case HumanBone::Spine: return {JointKind::ConeTwist, up, 30, 20, 20};
    case HumanBone::Spine2: return {JointKind::ConeTwist, up, 25, 15, 20};
    case HumanBone::Head: return {JointKind::ConeTwist, up, 40, 30, 50};
    case HumanBone::LeftArm:
    case HumanBone::RightArm: return {JointKind::ConeTwist, down, 85, 80, 40};
    case HumanBone::LeftForeArm:
    case HumanBone::RightForeArm: return {JointKind::Hinge, {1, 0, 0}, -130, 0, 0};
    case HumanBone::LeftHand:
    case HumanBone::RightHand: return {JointKind::ConeTwist, down, 40, 25, 10};
    case HumanBone::LeftUpLeg:
    case HumanBone::RightUpLeg: return {JointKind::ConeTwist, down, 70, 35, 15};
    case HumanBone::LeftLeg:
    case HumanBone::RightLeg: return {JointKind::Hinge, {1, 0, 0}, 0, 130, 0};
    case HumanBone::LeftFoot:
    case HumanBone::RightFoot: return {JointKind::Hinge, {1, 0, 0}, -25, 40, 0};
    case HumanBone::Hips: break;
  }
  return {JointKind::ConeTwist, up, 0, 0, 0};
}

constexpr float BONE_FRICTION = 0.7f;
constexpr float BONE_DRAG = 0.05f;
constexpr float BONE_ANGULAR_DRAG = 0.6f;

Collider* AddShape(SceneObject& bone, HumanBone b, float k) {
  ShapeSpec s = Shape(b);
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

Joint* AddJoint(SceneObject& bone, HumanBone b, RigidBody& parentBody) {
  JointSpec j = Limits(b);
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
  joint->SetAxis(j.twistAxis);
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

float FigureBuilder::BoneMass(HumanBone bone) {
  switch (bone) {
    case HumanBone::Hips: return 11.0f;
    case HumanBone::Spine: return 9.0f;
    case HumanBone::Spine2: return 11.0f;
    case HumanBone::Head: return 5.0f;
    case HumanBone::LeftArm:
    case HumanBone::RightArm: return 2.2f;
    case HumanBone::LeftForeArm:
    case HumanBone::RightForeArm: return 1.3f;
    case HumanBone::LeftHand:
    case HumanBone::RightHand: return 0.8f;
    case HumanBone::LeftUpLeg:
    case HumanBone::RightUpLeg: return 8.0f;
    case HumanBone::LeftLeg:
    case HumanBone::RightLeg: return 3.8f;
    case HumanBone::LeftFoot:
    case HumanBone::RightFoot: return 1.1f;
  }
  return 1.0f;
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
    for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
      auto b = static_cast<HumanBone>(i);
      parts.colliders[i] = AddShape(*bones[i], b, k);
      RigidBody* body = bones[i]->AddComponent<RigidBody>();
      body->SetMass(BoneMass(b) * k * k * k);
      body->SetDrag(BONE_DRAG);
      body->SetAngularDrag(BONE_ANGULAR_DRAG);
      body->SetKinematic(true);
      parts.bodies[i] = body;
    }
    for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
      auto b = static_cast<HumanBone>(i);
      if (b == HumanBone::Hips) continue;
      parts.joints[i] = AddJoint(*bones[i], b, *parts.bodies[BoneIndex(HumanRig::Parent(b))]);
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
