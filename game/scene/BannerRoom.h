#pragma once

// Leaves room for the banner advert: while the ads service has a banner up, the safe area it
// drives keeps its rectangle a banner's height above the bottom of the screen.

#include "engine/core/Handle.h"
#include "engine/core/Script.h"

namespace engine {
class SafeArea;
}

namespace game {

class BannerRoom : public engine::Script {
 public:
  // A banner's height in reference units: 50 dp on the 360 dp wide phone the canvas is laid
  // out for.
  static constexpr float HEIGHT = 150.0f;

  engine::Handle<engine::SafeArea> area;

  void OnStart() override { Apply(); }
  void OnTick() override { Apply(); }

 private:
  void Apply();
};

}  // namespace game
