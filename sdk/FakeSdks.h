#pragma once

// A full set of fakes for one engine: nothing touches the network or the disk.

#include <memory>

#include "sdk/FakeAdMediation.h"
#include "sdk/FakeAppMetrica.h"
#include "sdk/FakeAppsFlyer.h"
#include "sdk/FakeRatePopup.h"
#include "sdk/FakeSocialSdk.h"
#include "sdk/SdkSet.h"

namespace sdk {

struct FakeSdks {
  std::shared_ptr<FakeAdMediation> ads;
  std::shared_ptr<FakeAppMetrica> appMetrica;
  std::shared_ptr<FakeAppsFlyer> appsFlyer;
  std::shared_ptr<FakeSocialSdk> social;
  std::shared_ptr<FakeRatePopup> ratePopup;
  std::shared_ptr<engine::FakePinger> pinger;
  std::shared_ptr<engine::FakeNetworkReachability> reachability;
  std::string deviceId = "0123456789abcdef0123456789abcdef";

  SdkSet Set() const;
};

FakeSdks MakeFakeSdks(engine::Engine& engine);

}  // namespace sdk
