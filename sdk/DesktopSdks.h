#pragma once

// The desktop stand-ins, built for one engine. The engine must outlive the set's use; the set
// keeps the concrete types so that the application (overlay, bot) can reach the ad network.

#include <memory>

#include "sdk/DesktopAdMediation.h"
#include "sdk/DesktopAppMetrica.h"
#include "sdk/DesktopAppsFlyer.h"
#include "sdk/DesktopRatePopup.h"
#include "sdk/DesktopSocialSdk.h"
#include "sdk/SdkSet.h"

namespace sdk {

struct DesktopSdkConfig {
  SimulatedAdNetworkConfig ads;  // --ad-fill, --ad-delay
  bool allowRemotePing = false;  // pings beyond loopback
  bool waitForPing = false;      // each ping answered before the frame goes on (fixed frame time)
};

struct DesktopSdks {
  std::shared_ptr<DesktopAdMediation> ads;
  std::shared_ptr<DesktopAppMetrica> appMetrica;
  std::shared_ptr<DesktopAppsFlyer> appsFlyer;
  std::shared_ptr<DesktopSocialSdk> social;
  std::shared_ptr<DesktopRatePopup> ratePopup;
  std::shared_ptr<engine::IcmpPinger> pinger;
  std::shared_ptr<engine::OsNetworkReachability> reachability;
  std::string deviceId;

  SdkSet Set() const;
};

// The device id comes from (and is kept in) the engine's data dir.
DesktopSdks MakeDesktopSdks(engine::Engine& engine, const DesktopSdkConfig& config);

}  // namespace sdk
