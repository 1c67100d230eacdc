#pragma once

// The player's skins: owned, equipped and the fill-unlock progress.
//
// So far only the equipped skin is kept (skin 0, the first ball), which the offense reads to
// pick its ball; ownership, purchase and persistence come with the skin shop.

#include "engine/core/Script.h"

namespace game {

class DataController : public engine::Script {
 public:
  int EquipedSkinNumber = 0;
};

}  // namespace game
