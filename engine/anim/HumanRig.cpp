#include "engine/anim/HumanRig.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

struct BoneLayout {
  const char* name;
  HumanBone parent;
  Vector3 offset;  // under the parent, for a figure of DEFAULT_HEIGHT
  Vector3 tip;     // end of the bone, in its own space
};

// Hips at the origin of the controller's object (0.95 above the soles), shoulders 0.2 off the
// centre line so that hanging arms clear the torso's colliders.
constexpr BoneLayout BONES[HumanRig::BONE_COUNT] = {
    {"mixamorig:Hips", HumanBone::Hips, {0.0f, 0.0f, 0.0f}, {0.0f, 0.10f, 0.0f}},
    {"mixamorig:Spine", HumanBone::Hips, {0.0f, 0.10f, 0.0f}, {0.0f, 0.24f, 0.0f}},
    {"mixamorig:Spine2", HumanBone::Spine, {0.0f, 0.24f, 0.0f}, {0.0f, 0.27f, 0.0f}},
    {"mixamorig:Head", HumanBone::Spine2, {0.0f, 0.27f, 0.0f}, {0.0f, 0.27f, 0.0f}},
    {"mixamorig:LeftArm", HumanBone::Spine2, {-0.20f, 0.21f, 0.0f}, {0.0f, -0.27f, 0.0f}},
    {"mixamorig:LeftForeArm", HumanBone::LeftArm, {0.0f, -0.27f, 0.0f}, {0.0f, -0.25f, 0.0f}},
    {"mixamorig:LeftHand", HumanBone::LeftForeArm, {0.0f, -0.25f, 0.0f}, {0.0f, -0.15f, 0.0f}},
    {"mixamorig:RightArm", HumanBone::Spine2, {0.20f, 0.21f, 0.0f}, {0.0f, -0.27f, 0.0f}},
    {"mixamorig:RightForeArm", HumanBone::RightArm, {0.0f, -0.27f, 0.0f}, {0.0f, -0.25f, 0.0f}},
    {"mixamorig:RightHand", HumanBone::RightForeArm, {0.0f, -0.25f, 0.0f}, {0.0f, -0.15f, 0.0f}},
    {"mixamorig:LeftUpLeg", HumanBone::Hips, {-0.10f, -0.04f, 0.0f}, {0.0f, -0.42f, 0.0f}},
    {"mixamorig:LeftLeg", HumanBone::LeftUpLeg, {0.0f, -0.42f, 0.0f}, {0.0f, -0.41f, 0.0f}},
    {"mixamorig:LeftFoot", HumanBone::LeftLeg, {0.0f, -0.41f, 0.0f}, {0.0f, -0.08f, 0.17f}},
    {"mixamorig:RightUpLeg", HumanBone::Hips, {0.10f, -0.04f, 0.0f}, {0.0f, -0.42f, 0.0f}},
    {"mixamorig:RightLeg", HumanBone::RightUpLeg, {0.0f, -0.42f, 0.0f}, {0.0f, -0.41f, 0.0f}},
    {"mixamorig:RightFoot", HumanBone::RightLeg, {0.0f, -0.41f, 0.0f}, {0.0f, -0.08f, 0.17f}},
};

constexpr float HIP_HEIGHT = 0.95f;  // at DEFAULT_HEIGHT

const std::vector<std::string> ARM_BONES = {
    "mixamorig:LeftArm",  "mixamorig:LeftForeArm",  "mixamorig:LeftHand",
    "mixamorig:RightArm", "mixamorig:RightForeArm", "mixamorig:RightHand",
};

AnimationStateDef State(std::string name, std::string clip, std::string offset = {}) {
  AnimationStateDef s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  s.cycleOffsetParameter = std::move(offset);
  return s;
}

AnimationTransitionDef AnyTo(std::string trigger, std::string to, float fade) {
  AnimationTransitionDef t;
  t.trigger = std::move(trigger);
  t.to = std::move(to);
  t.fade = fade;
  return t;
}

AnimationGraph Locomotion(std::string name, const char* idleClip) {
  AnimationGraph g;
  g.name = std::move(name);
  g.rootBone = BONES[BoneIndex(HumanBone::Hips)].name;
  g.triggers = {"Idle", "Run"};
  g.floats = {{"Offset", 0.0f}};
  AnimationLayerDef base;
  base.name = "Base";
  base.states = {State("Idle", idleClip, "Offset"), State("Run", HumanRig::CLIP_RUN, "Offset")};
  base.transitions = {AnyTo("Idle", "Idle", 0.25f), AnyTo("Run", "Run", 0.2f)};
  g.layers.push_back(std::move(base));
  return g;
}

}  // namespace

const char* HumanRig::Name(HumanBone bone) { return BONES[BoneIndex(bone)].name; }

HumanBone HumanRig::Parent(HumanBone bone) { return BONES[BoneIndex(bone)].parent; }

Vector3 HumanRig::RestOffset(HumanBone bone, float height) {
  return BONES[BoneIndex(bone)].offset * (height / DEFAULT_HEIGHT);
}

Vector3 HumanRig::TipOffset(HumanBone bone, float height) {
  return BONES[BoneIndex(bone)].tip * (height / DEFAULT_HEIGHT);
}

float HumanRig::HipHeight(float height) { return HIP_HEIGHT * (height / DEFAULT_HEIGHT); }

std::array<SceneObject*, HumanRig::BONE_COUNT> HumanRig::BuildSkeleton(SceneObject& root, float height) {
  std::array<SceneObject*, BONE_COUNT> bones{};
  Engine& engine = root.GetEngine();
  // BONES lists every parent before its children.
  for (int i = 0; i < BONE_COUNT; ++i) {
    auto b = static_cast<HumanBone>(i);
    SceneObject* parent = b == HumanBone::Hips ? &root : bones[BoneIndex(Parent(b))];
    SceneObject* o = engine.CreateObject(Name(b), parent);
    o->SetLocalPosition(RestOffset(b, height));
    bones[i] = o;
  }
  return bones;
}

AnimationGraph HumanRig::TeammateGraph() {
  AnimationGraph g = Locomotion("Teammate", CLIP_IDLE);
  g.triggers = {"Run", "Idle", "Celebrate", "Miss", "ThrowNew"};
  AnimationLayerDef& base = g.layers[0];
  base.states.push_back(State("Celebrate", CLIP_CELEBRATE));
  base.states.push_back(State("Miss", CLIP_MISS));
  AnimationStateDef throwState = State("ThrowNew", CLIP_THROW);
  throwState.next = "Idle";
  throwState.nextFade = 0.3f;
  base.states.push_back(throwState);
  base.transitions.push_back(AnyTo("Celebrate", "Celebrate", 0.2f));
  base.transitions.push_back(AnyTo("Miss", "Miss", 0.25f));
  base.transitions.push_back(AnyTo("ThrowNew", "ThrowNew", 0.1f));

  AnimationLayerDef hold;
  hold.name = "HoldBall";
  hold.weight = 0.0f;
  hold.bones = ARM_BONES;
  hold.states = {State("Hold", CLIP_HOLD_BALL)};
  g.layers.push_back(std::move(hold));
  return g;
}

AnimationGraph HumanRig::DefenderGraph() { return Locomotion("Defender", CLIP_IDLE); }

AnimationGraph HumanRig::GoalkeeperGraph() { return Locomotion("Goalkeeper", CLIP_KEEPER); }

}  // namespace engine
