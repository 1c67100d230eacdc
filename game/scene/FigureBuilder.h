#pragma once

// Builds the game's human figures: a body model object carrying an animation controller, and
// below it the skeleton of HumanRig as RagdollBuilder makes it: each bone with a collider and a
// kinematic rigid body joined to its parent's body with human limits. Switching the bodies to
// dynamic (and the controller off) turns the figure into a ragdoll that falls like a person.
//
//   parent (the teammate or defender object)
//   └─ "Man" / "Enemy"            body model, at options.modelPosition; the controller's object
//      └─ "mixamorig:Hips" ...    the bones; colliders, bodies and joints on each
//   A goalkeeper has one object more: "Enemy" → "Keeper" (the controller's object) → bones, so
//   that the controller's object can sway and be cut loose on its own.
//
// The joints' frames and the colliders' state at the start are RagdollBuilder's; the game's
// scripts decide which colliders act while the figure is animated.

#include "engine/anim/HumanRig.h"
#include "engine/anim/RagdollBuilder.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/scene/FigureLook.h"

namespace engine {
class AnimationController;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace game {

struct FigureOptions {
  FigureKind kind = FigureKind::Teammate;
  float height = engine::HumanRig::DEFAULT_HEIGHT;
  // Local position of the body model under its parent. The default stands a parent that sits
  // on the ground on its feet; a parent at hip height wants (0, 0, 0).
  engine::Vector3 modelPosition = {0.0f, engine::HumanRig::HipHeight(), 0.0f};
  int layer = 0;        // of the body model and every bone
  bool bodies = true;   // colliders, rigid bodies and joints
  bool dressed = true;  // meshes and materials
  FigureLook look = FigureLook::For(FigureKind::Teammate);
};

// The bones, bodies, colliders and joints by HumanBone index, and the objects around them.
struct FigureParts : engine::RagdollParts {
  engine::Handle<engine::SceneObject> model;  // "Man" or "Enemy"
  // The controller's object: the model, or a keeper's "Keeper".
  engine::Handle<engine::SceneObject> animated;
  engine::Handle<engine::AnimationController> controller;

  engine::SceneObject* Bone(engine::HumanBone b) const { return bones[engine::BoneIndex(b)].Get(); }
  engine::RigidBody* Body(engine::HumanBone b) const { return bodies[engine::BoneIndex(b)].Get(); }
  engine::SceneObject* ThrowingHand() const { return Bone(engine::HumanBone::RightHand); }
};

class FigureBuilder {
 public:
  static constexpr const char* TEAMMATE_MODEL = "Man";
  static constexpr const char* DEFENDER_MODEL = "Enemy";
  static constexpr const char* KEEPER_INNER = "Keeper";

  // The options of a kind with its own kit.
  static FigureOptions OptionsFor(FigureKind kind);
  static FigureParts Build(engine::SceneObject& parent, const FigureOptions& options);
  static FigureParts Build(engine::SceneObject& parent, FigureKind kind) {
    return Build(parent, OptionsFor(kind));
  }

  // Animated (false) or ragdoll (true): the controller goes off and the bodies turn dynamic, or
  // the reverse. The game's scripts do this themselves with their own rules; this is the plain
  // switch for tools and tests.
  static void SetRagdoll(const FigureParts& parts, bool ragdoll);
};

}  // namespace game
