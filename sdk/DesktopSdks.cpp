/*
 * Builds the desktop services for one engine and hands them on as an SdkSet for code that needs no
 * concrete types.
 */
#include "sdk/DesktopSdks.h"

#include "engine/core/Engine.h"
#include "sdk/DeviceId.h"

namespace sdk {

SdkSet DesktopSdks::Set() const {
  // Filled by position, so this order must follow the member order of SdkSet.
  return SdkSet{ads, appMetrica, appsFlyer, social, ratePopup, pinger, reachability, deviceId};
}

DesktopSdks MakeDesktopSdks(engine::Engine& engine, const DesktopSdkConfig& config) {
  DesktopSdks s;
  // Create() rather than make_shared, because it also installs the pump; without that the network
  // would not advance.
  s.ads = DesktopAdMediation::Create(engine, config.ads);
  s.appMetrica = std::make_shared<DesktopAppMetrica>(engine);
  s.appsFlyer = std::make_shared<DesktopAppsFlyer>(engine);
  s.social = std::make_shared<DesktopSocialSdk>(engine);
  s.ratePopup = std::make_shared<DesktopRatePopup>();
  engine::IcmpPinger::Options ping;
  ping.allowRemote = config.allowRemotePing;
  ping.waitForAnswer = config.waitForPing;
  s.pinger = std::make_shared<engine::IcmpPinger>(engine.GetLog(), ping);
  s.reachability = std::make_shared<engine::OsNetworkReachability>();
  s.deviceId = DeviceId::LoadOrCreate(engine.Config().dataDir, engine.GetLog());
  return s;
}

}  // namespace sdk
