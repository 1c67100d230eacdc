/*
 * Assembles an animated figure under a parent object: a model, its skeleton with optional bodies,
 * an optional look in the kit's colours, and a controller. The figure's kind picks the animation
 * graph and the model's name, while the colours come from the options, which OptionsFor fills with
 * the kind's kit. SetRagdoll later passes control of the bones between controller and bodies.
 */
#include "engine/anim/FigureBuilder.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/FigureLook.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

AnimationGraph GraphFor(FigureKind kind) {
  switch (kind) {
    case FigureKind::Teammate: return HumanRig::TeammateGraph();
    case FigureKind::Defender: return HumanRig::DefenderGraph();
    case FigureKind::Goalkeeper: return HumanRig::GoalkeeperGraph();
  }
  // Reached only by a kind without a case above, which then animates as a defender.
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
  FigureParts parts;

  const bool keeper = options.kind == FigureKind::Goalkeeper;
  SceneObject* model =
      engine.CreateObject(options.kind == FigureKind::Teammate ? TEAMMATE_MODEL : DEFENDER_MODEL, &parent);
  model->SetLocalPosition(options.modelPosition);
  model->SetLayer(options.layer);
  SceneObject* animated = model;
  // The keeper gets one more level: modelPosition moves the outer object, while skeleton and
  // controller go on the inner one. For other kinds both are the same object.
  if (keeper) {
    animated = engine.CreateObject(KEEPER_INNER, model);
    animated->SetLayer(options.layer);
  }
  parts.model = model;
  parts.animated = animated;

  RagdollOptions ragdoll;
  ragdoll.layer = options.layer;
  ragdoll.bodies = options.bodies;
  // Assigns only the RagdollParts base, so the model and animated handles set above are kept.
  static_cast<RagdollParts&>(parts) =
      RagdollBuilder::Build(*animated, HumanRig::Table(), options.height, ragdoll);

  // Comes after the skeleton because the look hangs under its bones.
  if (options.look) FigureLook::Dress(parts, options.kit, options.height);

  auto* controller = animated->AddComponent<AnimationController>();
  controller->SetGraph(GraphFor(options.kind));
  parts.controller = controller;
  return parts;
}

void FigureBuilder::SetRagdoll(const FigureParts& parts, bool ragdoll) {
  // Controller and bodies get opposite states, so that only one side drives the bones. If the
  // controller is gone, the bodies still switch.
  if (AnimationController* c = parts.controller.Get()) c->SetEnabled(!ragdoll);
  parts.SetDynamic(ragdoll);
}

}  // namespace engine
