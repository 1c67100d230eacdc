#pragma once

// The platform SDKs the program runs with, handed to the integration layer and the game at
// start-up: the desktop stand-ins in the game, fakes in tests.

#include <memory>
#include <string>

#include "engine/platform/NetworkReachability.h"
#include "engine/platform/Ping.h"
#include "sdk/AdMediationSdk.h"
#include "sdk/AppMetricaSdk.h"
#include "sdk/AppsFlyerSdk.h"
#include "sdk/RatePopup.h"
#include "sdk/SocialSdk.h"

namespace sdk {

struct SdkSet {
  std::shared_ptr<AdMediationSdk> ads;
  std::shared_ptr<AppMetricaSdk> appMetrica;
  std::shared_ptr<AppsFlyerSdk> appsFlyer;
  std::shared_ptr<SocialSdk> social;
  std::shared_ptr<RatePopup> ratePopup;
  std::shared_ptr<engine::Pinger> pinger;
  std::shared_ptr<engine::NetworkReachability> reachability;
  std::string deviceId;
};

}  // namespace sdk
