#pragma once

// A popup that grows, rises and fades: on a world-space widget with a panel group (scaled 0.01,
// one world unit per hundred widget units). From its start it grows from nothing, fades in over
// 0.5 s, then fades out over about 1.3 s, rising half a unit per second all along. It is not
// destroyed; it stays at alpha 0.

#include "engine/core/Engine.h"

namespace game {

class Popup : public engine::Script {
 public:
  bool finished = false;  // the fade-in is over

  void OnStart() override;
  void OnTick() override;
};

}  // namespace game
