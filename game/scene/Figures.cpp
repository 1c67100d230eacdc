#include "game/scene/Figures.h"

#include "engine/anim/AnimationController.h"
#include "game/offense/ThrowEvent.h"
#include "game/offense/ThrowHand.h"
#include "game/scene/FigureBuilder.h"
#include "game/scene/Layers.h"

namespace game {

using namespace engine;

SceneObject* BuildFigure(Engine& e, SceneObject& owner, FigureKind kind, const FigureLook& look) {
  (void)e;
  FigureOptions options = FigureBuilder::OptionsFor(kind);
  options.look = look;
  // Defenders' bodies are what the ball and the teammates test against; a teammate's skeleton is
  // solid only once he collapses.
  options.layer = kind == FigureKind::Teammate ? layers::TEAMMATE_BODY : layers::DEFENDER;
  // Teammates (and goalkeepers, cloned at height 1) stand with their origin at hip height, so a
  // held ball sits at the hands; field defenders stand on the ground.
  if (kind != FigureKind::Defender) options.modelPosition = Vector3::Zero();
  FigureParts parts = FigureBuilder::Build(owner, options);
  if (kind == FigureKind::Teammate) {
    // The throw's release event reaches the scripts of the controller's own object.
    parts.animated->AddComponent<ThrowEvent>();
    parts.ThrowingHand()->AddComponent<ThrowHand>();
  }
  return parts.model.Get();
}

}  // namespace game
