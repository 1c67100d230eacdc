#pragma once

// Front-end screens and their fades, the top bar's coins and the one way coins are spent.
//
// Not built yet beyond its place in the scene: the game's other scripts find it by name.

#include "engine/core/Script.h"

namespace game {

class GUIController : public engine::Script {
 public:
  void UpdateAllScreens() {}
};

}  // namespace game
