#pragma once

// A sample panel for trying the integration layer by hand: five button handlers, each logging
// its own name and then making one call of the running layer (of a null service when start-up
// ended without services).

#include "engine/core/Script.h"

namespace Qel::Client::Integration::Example {

class Example : public engine::Script {
 public:
  Example();

  void OnShowBannerButtonClick();
  void OnShowRewardButtonClick();
  void OnShowInterButtonClick();
  void OnSendLevelStartButtonClick();
  void OnSendLevelFinishButtonClick();
};

}  // namespace Qel::Client::Integration::Example
