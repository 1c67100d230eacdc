#pragma once

// Desktop social network: initialisation succeeds in the next frame's callback phase; there is
// no network and nothing covers the game.

#include "sdk/SocialSdk.h"

namespace engine {
class Engine;
}

namespace sdk {

class DesktopSocialSdk : public SocialSdk {
 public:
  explicit DesktopSocialSdk(engine::Engine& engine);

  bool IsInitialized() const override { return initialized_; }
  void Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChange) override;
  void ActivateApp() override { ++activations_; }

  int Activations() const { return activations_; }

 private:
  engine::Engine& engine_;
  bool initialized_ = false;
  bool initPending_ = false;
  int activations_ = 0;
};

}  // namespace sdk
