/*
 * Assembles a figure in a fixed order: the model object, a further object inside it for a
 * goalkeeper, then the skeleton, the look and last the animation controller. The look hangs its
 * pieces on bones, so the skeleton's handles must be in the parts before it runs. SetRagdoll later
 * works from those same parts.
 */
#include "game/scene/FigureBuilder.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/scene/FigureGraphs.h"

namespace game {

using namespace engine;

namespace {

AnimationGraph GraphFor(FigureKind kind) {
  switch (kind) {
    case FigureKind::Teammate: return FigureGraphs::TeammateGraph();
    case FigureKind::Defender: return FigureGraphs::DefenderGraph();
    case FigureKind::Goalkeeper: return FigureGraphs::GoalkeeperGraph();
  }
  // Reached only when the kind is none of the enumerators; such a figure moves like a defender.
  return FigureGraphs::DefenderGraph();
}

}  // namespace

FigureOptions FigureBuilder::OptionsFor(FigureKind kind) {
  FigureOptions o;
  o.kind = kind;
  o.look = FigureLook::For(kind);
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
  if (keeper) {
    animated = engine.CreateObject(KEEPER_INNER, model);
    animated->SetLayer(options.layer);
  }
  parts.model = model;
  parts.animated = animated;

  RagdollOptions ragdoll;
  ragdoll.layer = options.layer;
  ragdoll.bodies = options.bodies;
  // Assigns just the RagdollParts base of the result, so the model and animated handles set above
  // survive.
  static_cast<RagdollParts&>(parts) =
      RagdollBuilder::Build(*animated, HumanRig::Table(), options.height, ragdoll);

  if (options.dressed) options.look.Dress(parts, options.height);

  auto* controller = animated->AddComponent<AnimationController>();
  controller->SetGraph(GraphFor(options.kind));
  parts.controller = controller;
  return parts;
}

void FigureBuilder::SetRagdoll(const FigureParts& parts, bool ragdoll) {
  // An empty controller handle is skipped, and the bodies are switched all the same.
  if (AnimationController* c = parts.controller.Get()) c->SetEnabled(!ragdoll);
  parts.SetDynamic(ragdoll);
}

}  // namespace game
