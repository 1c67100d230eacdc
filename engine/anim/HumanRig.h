#pragma once

// A human skeleton as a bone table: bone names, parents and the rest layout, and what a ragdoll
// of it is made of.
//
// Rest pose: standing upright facing +z, arms hanging straight down, every bone with an identity
// local rotation, so a clip's Euler angles read directly as the bone's local rotation. The
// skeleton's root is the controller's object, placed at hip height: the hips bone sits at its
// origin and the soles at y = -HipHeight(height).
//
// Euler angles of this frame (left-handed, +y up, +z forward), for a limb hanging down:
// x < 0 swings it forward, x > 0 back; on the left side (-x) z < 0 raises it sideways, on the
// right side z > 0 does; y turns it about its own length (+y: +z towards +x).

#include <array>
#include <string>

#include "engine/anim/BoneTable.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

enum class HumanBone {
  Hips,
  Spine,
  Spine2,
  Head,
  LeftArm,
  LeftForeArm,
  LeftHand,
  RightArm,
  RightForeArm,
  RightHand,
  LeftUpLeg,
  LeftLeg,
  LeftFoot,
  RightUpLeg,
  RightLeg,
  RightFoot,
};

class HumanRig {
 public:
  static constexpr int BONE_COUNT = 16;
  static constexpr float DEFAULT_HEIGHT = 1.8f;  // units from sole to crown

  // The skeleton as a bone table, its rows in HumanBone order, with the colliders, masses and
  // joint limits of a ragdoll that falls like a person of about 70 kilograms.
  static const BoneTable& Table();

  static const std::string& Name(HumanBone bone);
  static HumanBone Parent(HumanBone bone);  // the hips are their own parent
  // Local position of the bone under its parent in the rest pose (the hips: under the
  // controller's object) for a figure of the given height.
  static Vector3 RestOffset(HumanBone bone, float height = DEFAULT_HEIGHT);
  // Rest offset of the bone's end (its child joint, or the tip of head, hand or foot).
  static Vector3 TipOffset(HumanBone bone, float height = DEFAULT_HEIGHT);
  static float HipHeight(float height = DEFAULT_HEIGHT);

  // Creates the bones below `root` in the rest pose; returns them by HumanBone index.
  static std::array<SceneObject*, BONE_COUNT> BuildSkeleton(SceneObject& root, float height = DEFAULT_HEIGHT);
};

constexpr int BoneIndex(HumanBone b) { return static_cast<int>(b); }

}  // namespace engine
