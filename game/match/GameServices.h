#pragma once

// Where the game's scripts find the platform SDKs that are not the integration layer's: the
// social network and the rate popup. A module of the engine, so each engine (each test) has its
// own; without it (or with a slot left empty) the game runs without that service.

#include <memory>

#include "engine/core/Engine.h"
#include "sdk/RatePopup.h"
#include "sdk/SocialSdk.h"

namespace game {

using SocialNetwork = sdk::SocialSdk;
using RatePopup = sdk::RatePopup;

class GameServices : public engine::EngineModule {
 public:
  GameServices(std::shared_ptr<SocialNetwork> social, std::shared_ptr<RatePopup> rate)
      : social_(std::move(social)), rate_(std::move(rate)) {}

  static SocialNetwork* Social(engine::Engine& e) {
    auto* s = e.Module<GameServices>();
    return s ? s->social_.get() : nullptr;
  }
  static RatePopup* Rate(engine::Engine& e) {
    auto* s = e.Module<GameServices>();
    return s ? s->rate_.get() : nullptr;
  }

 private:
  std::shared_ptr<SocialNetwork> social_;
  std::shared_ptr<RatePopup> rate_;
};

}  // namespace game
