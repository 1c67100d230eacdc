#pragma once

// Builds a bone table's skeleton below an object, each bone with its collider and a kinematic
// rigid body joined to its parent's body within the table's limits. An animation controller on
// that object poses the bones; switching the controller off and the bodies to dynamic turns the
// skeleton into a ragdoll that falls like the body the table describes.
//
// Joints take their frames from the placement of the bones when the bodies first enter the
// physics world, which is the next physics step after the build. Built in a scene builder or a
// start hook, that step comes before the first animation pass, so the limits are measured from
// the rest pose. A skeleton built later in a frame (a frame tick, a sequence) is posed once
// before its joints exist; its limits are then measured from that first pose.
//
// Bodies start kinematic with their colliders enabled; which colliders act while the skeleton is
// animated is for the caller to decide.

#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class BoneTable;
class Collider;
class Joint;
class RigidBody;
class SceneObject;

// What the builder made, by row of the table.
struct RagdollParts {
  std::vector<Handle<SceneObject>> bones;
  std::vector<Handle<RigidBody>> bodies;    // empty without bodies
  std::vector<Handle<Collider>> colliders;  // empty without bodies
  std::vector<Handle<Joint>> joints;        // none on the root

  // Dynamic bodies fall as a ragdoll; kinematic ones follow the bones' animated pose.
  void SetDynamic(bool dynamic) const;
};

struct RagdollOptions {
  int layer = 0;          // of every bone
  bool bodies = true;     // colliders, rigid bodies and joints; without them only the bones
  float friction = 0.7f;  // of every collider
  float drag = 0.05f;
  float angularDrag = 0.6f;
};

class RagdollBuilder {
 public:
  // `height`: of the figure, sole to crown; the table's lengths scale with it, masses with its cube.
  static RagdollParts Build(SceneObject& root, const BoneTable& table, float height,
                            const RagdollOptions& options = {});
};

}  // namespace engine
