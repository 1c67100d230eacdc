#pragma once

// The players' bodies: the body model ("Man" for teammates, "Enemy" for defenders and
// goalkeepers) as a direct child of the figure's object, with its animation controller, bones,
// colliders and kinematic bodies, dressed in the team's colours.

#include "engine/core/Engine.h"
#include "game/scene/FigureLook.h"

namespace game {

// Builds the body model under `owner` and returns it. Teammates get a ThrowEvent beside the
// controller and a ThrowHand on the right hand.
engine::SceneObject* BuildFigure(engine::Engine& e, engine::SceneObject& owner, FigureKind kind,
                                 const FigureLook& look);

}  // namespace game
