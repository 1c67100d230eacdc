#include "engine/anim/HumanRig.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

// Hips at the origin of the controller's object (0.95 above the soles), shoulders 0.2 off the
// centre line so that hanging arms clear the torso's colliders.
//
// Colliders: non-adjacent bones keep a few centimetres apart in the rest pose (hanging arms clear
// the lower torso, the thighs clear each other), so that a figure switched to dynamic does not
// start by pushing itself apart. Joints: cones swing about x (forward and back) and z (sideways)
// and twist about the bone; hinges turn about x, the knee back (+), the elbow forward (-).
const Vector3 UP{0, 1, 0};
const Vector3 DOWN{0, -1, 0};

BoneShape Box(Vector3 center, Vector3 size) { return {ColliderKind::Box, center, size}; }
BoneShape Sphere(Vector3 center, float radius) { return {ColliderKind::Sphere, center, {radius, 0, 0}}; }
BoneShape Capsule(Vector3 center, float radius, float height) {
  return {ColliderKind::Capsule, center, {radius, height, 0}};
}
BoneJoint Cone(Vector3 twistAxis, float swing1, float swing2, float twist) {
  return {JointKind::ConeTwist, twistAxis, swing1, swing2, twist};
}
BoneJoint Hinge(float min, float max) { return {JointKind::Hinge, {1, 0, 0}, min, max, 0}; }

int P(HumanBone b) { return BoneIndex(b); }

constexpr float HIP_HEIGHT = 0.95f;  // at DEFAULT_HEIGHT

BoneTable BuildTable() {
  using B = HumanBone;
  // One row per bone reads better than one field per line.
  // clang-format off
  return BoneTable(
      {
          {"mixamorig:Hips", P(B::Hips), {0.0f, 0.0f, 0.0f}, {0.0f, 0.10f, 0.0f},
           Box({0, 0, 0}, {0.28f, 0.18f, 0.20f}), 11.0f, Cone(UP, 0, 0, 0)},
          {"mixamorig:Spine", P(B::Hips), {0.0f, 0.10f, 0.0f}, {0.0f, 0.24f, 0.0f},
           Box({0, 0.12f, 0}, {0.26f, 0.20f, 0.18f}), 9.0f, Cone(UP, 30, 20, 20)},
          {"mixamorig:Spine2", P(B::Spine), {0.0f, 0.24f, 0.0f}, {0.0f, 0.27f, 0.0f},
           Box({0, 0.12f, 0}, {0.30f, 0.24f, 0.20f}), 11.0f, Cone(UP, 25, 15, 20)},
          {"mixamorig:Head", P(B::Spine2), {0.0f, 0.27f, 0.0f}, {0.0f, 0.27f, 0.0f},
           Sphere({0, 0.13f, 0.01f}, 0.12f), 5.0f, Cone(UP, 40, 30, 50)},
          {"mixamorig:LeftArm", P(B::Spine2), {-0.20f, 0.21f, 0.0f}, {0.0f, -0.27f, 0.0f},
           Capsule({0, -0.135f, 0}, 0.05f, 0.27f), 2.2f, Cone(DOWN, 85, 80, 40)},
          {"mixamorig:LeftForeArm", P(B::LeftArm), {0.0f, -0.27f, 0.0f}, {0.0f, -0.25f, 0.0f},
           Capsule({0, -0.125f, 0}, 0.045f, 0.25f), 1.3f, Hinge(-130, 0)},
          {"mixamorig:LeftHand", P(B::LeftForeArm), {0.0f, -0.25f, 0.0f}, {0.0f, -0.15f, 0.0f},
           Capsule({0, -0.07f, 0.01f}, 0.04f, 0.15f), 0.8f, Cone(DOWN, 40, 25, 10)},
          {"mixamorig:RightArm", P(B::Spine2), {0.20f, 0.21f, 0.0f}, {0.0f, -0.27f, 0.0f},
           Capsule({0, -0.135f, 0}, 0.05f, 0.27f), 2.2f, Cone(DOWN, 85, 80, 40)},
          {"mixamorig:RightForeArm", P(B::RightArm), {0.0f, -0.27f, 0.0f}, {0.0f, -0.25f, 0.0f},
           Capsule({0, -0.125f, 0}, 0.045f, 0.25f), 1.3f, Hinge(-130, 0)},
          {"mixamorig:RightHand", P(B::RightForeArm), {0.0f, -0.25f, 0.0f}, {0.0f, -0.15f, 0.0f},
           Capsule({0, -0.07f, 0.01f}, 0.04f, 0.15f), 0.8f, Cone(DOWN, 40, 25, 10)},
          {"mixamorig:LeftUpLeg", P(B::Hips), {-0.10f, -0.04f, 0.0f}, {0.0f, -0.42f, 0.0f},
           Capsule({0, -0.21f, 0}, 0.07f, 0.42f), 8.0f, Cone(DOWN, 70, 35, 15)},
          {"mixamorig:LeftLeg", P(B::LeftUpLeg), {0.0f, -0.42f, 0.0f}, {0.0f, -0.41f, 0.0f},
           Capsule({0, -0.205f, 0}, 0.055f, 0.41f), 3.8f, Hinge(0, 130)},
          {"mixamorig:LeftFoot", P(B::LeftLeg), {0.0f, -0.41f, 0.0f}, {0.0f, -0.08f, 0.17f},
           Box({0, -0.04f, 0.06f}, {0.10f, 0.08f, 0.25f}), 1.1f, Hinge(-25, 40)},
          {"mixamorig:RightUpLeg", P(B::Hips), {0.10f, -0.04f, 0.0f}, {0.0f, -0.42f, 0.0f},
           Capsule({0, -0.21f, 0}, 0.07f, 0.42f), 8.0f, Cone(DOWN, 70, 35, 15)},
          {"mixamorig:RightLeg", P(B::RightUpLeg), {0.0f, -0.42f, 0.0f}, {0.0f, -0.41f, 0.0f},
           Capsule({0, -0.205f, 0}, 0.055f, 0.41f), 3.8f, Hinge(0, 130)},
          {"mixamorig:RightFoot", P(B::RightLeg), {0.0f, -0.41f, 0.0f}, {0.0f, -0.08f, 0.17f},
           Box({0, -0.04f, 0.06f}, {0.10f, 0.08f, 0.25f}), 1.1f, Hinge(-25, 40)},
      },
      HumanRig::DEFAULT_HEIGHT, HIP_HEIGHT);
  // clang-format on
}

}  // namespace

const BoneTable& HumanRig::Table() {
  static const BoneTable table = BuildTable();
  assert(table.Count() == BONE_COUNT);
  return table;
}

const std::string& HumanRig::Name(HumanBone bone) { return Table().Name(BoneIndex(bone)); }

HumanBone HumanRig::Parent(HumanBone bone) { return static_cast<HumanBone>(Table().Parent(BoneIndex(bone))); }

Vector3 HumanRig::RestOffset(HumanBone bone, float height) {
  return Table().RestOffset(BoneIndex(bone), height);
}

Vector3 HumanRig::TipOffset(HumanBone bone, float height) {
  return Table().TipOffset(BoneIndex(bone), height);
}

float HumanRig::HipHeight(float height) { return Table().RootHeight(height); }

std::array<SceneObject*, HumanRig::BONE_COUNT> HumanRig::BuildSkeleton(SceneObject& root, float height) {
  std::vector<SceneObject*> built = Table().BuildSkeleton(root, height);
  std::array<SceneObject*, BONE_COUNT> bones{};
  std::copy(built.begin(), built.end(), bones.begin());
  return bones;
}

}  // namespace engine
