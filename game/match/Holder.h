#pragma once

// The root of a cloned defender group: scatters its defenders, lets them go and removes itself.

#include "engine/core/Script.h"

namespace game {

class Holder : public engine::Script {
 public:
  void OnStart() override;
};

}  // namespace game
