/*
 * Creates the fakes for one engine and hands them out as an SdkSet.
 */
#include "sdk/FakeSdks.h"

namespace sdk {

SdkSet FakeSdks::Set() const {
  // The set refers to the same fakes, so a test can script and inspect what the game uses. The
  // values are matched by position.
  return SdkSet{ads, appMetrica, appsFlyer, social, ratePopup, pinger, reachability, deviceId};
}

FakeSdks MakeFakeSdks(engine::Engine& engine) {
  FakeSdks s;
  s.ads = std::make_shared<FakeAdMediation>(engine);
  s.appMetrica = std::make_shared<FakeAppMetrica>();
  s.appsFlyer = std::make_shared<FakeAppsFlyer>();
  s.social = std::make_shared<FakeSocialSdk>();
  s.ratePopup = std::make_shared<FakeRatePopup>();
  s.pinger = std::make_shared<engine::FakePinger>();
  s.reachability = std::make_shared<engine::FakeNetworkReachability>();
  return s;
}

}  // namespace sdk
