#pragma once

// The social-network SDK, used only to initialise and to report app activations.

#include <functional>

namespace sdk {

class SocialSdk {
 public:
  using InitCallback = std::function<void()>;
  // Told whether the game is shown (false while the SDK covers it with its own screens).
  using VisibilityCallback = std::function<void(bool isGameShown)>;

  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // onInitComplete runs on the main thread once initialisation has finished, succeeded or not.
  virtual void Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChange) = 0;
  virtual void ActivateApp() = 0;
};

}  // namespace sdk
