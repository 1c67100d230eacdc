#pragma once

// Social network for tests: Init keeps the callbacks; CompleteInit finishes it on command,
// successfully or not, and ShowOverlay drives the visibility callback.

#include <string>
#include <vector>

#include "sdk/SocialSdk.h"

namespace sdk {

class FakeSocialSdk : public SocialSdk {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChange) override;
  void ActivateApp() override;

  // Runs the stored completion callback inside this call.
  void CompleteInit(bool success);
  // Calls the visibility callback with !shown: the SDK's screen covers (true) or uncovers the game.
  void ShowOverlay(bool shown);
  void SetInitialized(bool on) { initialized_ = on; }

  const std::vector<std::string>& Calls() const { return calls_; }
  int Activations() const { return activations_; }

 private:
  bool initialized_ = false;
  InitCallback onInit_;
  VisibilityCallback onVisibility_;
  std::vector<std::string> calls_;
  int activations_ = 0;
};

}  // namespace sdk
