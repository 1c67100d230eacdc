#pragma once

// A skeleton as data: one row per bone with its name, its parent and its place in the rest pose,
// and what a ragdoll of it is made of (the bone's collider, its mass, the limits of the joint to
// its parent's body). RagdollBuilder turns a table into scene objects.
//
// Rows list every parent before its children; row 0 is the root bone, placed under the object
// that carries the skeleton. Lengths are those of a figure of the table's reference height: a
// figure of another height scales every length by height / reference height.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"

namespace engine {

class SceneObject;

// A bone's collider, in the bone's own space.
struct BoneShape {
  ColliderKind kind = ColliderKind::Box;  // a box, a sphere, or a capsule along the bone's y
  Vector3 center;
  Vector3 size;  // box: edge lengths; capsule: (radius, height, -); sphere: (radius, -, -)
};

// The joint from a bone's body to its parent's, in degrees. A cone twist swings about the bone's
// x (swing 1) and z (swing 2) and twists about `axis`; a hinge turns about `axis` from a to b.
struct BoneJoint {
  JointKind kind = JointKind::ConeTwist;
  Vector3 axis;
  float a = 0.0f, b = 0.0f, c = 0.0f;  // cone twist: swing 1, swing 2, twist; hinge: min, max, -
};

struct BoneRow {
  std::string name;
  int parent = 0;  // row of the parent; the root is its own parent
  Vector3 offset;  // under the parent in the rest pose (the root: under the skeleton's object)
  Vector3 tip;     // end of the bone in its own space: its child's joint, or the end of a limb
  BoneShape shape;
  float mass = 1.0f;  // kilograms
  BoneJoint joint;    // unused on the root
};

class BoneTable {
 public:
  // `rootHeight`: how high the root bone stands above the soles in the rest pose, at the
  // reference height.
  BoneTable(std::vector<BoneRow> rows, float referenceHeight, float rootHeight);

  int Count() const { return static_cast<int>(rows_.size()); }
  const BoneRow& Row(int bone) const { return rows_[static_cast<size_t>(bone)]; }
  const std::string& Name(int bone) const { return Row(bone).name; }
  int Parent(int bone) const { return Row(bone).parent; }
  float ReferenceHeight() const { return referenceHeight_; }

  // For a figure of the given height.
  Vector3 RestOffset(int bone, float height) const;
  Vector3 TipOffset(int bone, float height) const;
  float RootHeight(float height) const;

  // Creates the bones below `root` in the rest pose, named by their rows; returns them by row.
  std::vector<SceneObject*> BuildSkeleton(SceneObject& root, float height) const;

 private:
  std::vector<BoneRow> rows_;
  float referenceHeight_;
  float rootHeight_;
};

}  // namespace engine
