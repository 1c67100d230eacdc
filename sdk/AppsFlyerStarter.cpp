/*
 * Starts the attribution SDK at most once, setting debug mode before initialisation and
 * initialising before the start.
 */
#include "sdk/AppsFlyerStarter.h"

namespace sdk {

AppsFlyerStarter::AppsFlyerStarter(std::shared_ptr<AppsFlyerSdk> sdk) : sdk_(std::move(sdk)) {}

void AppsFlyerStarter::OnStart() {
  if (!sdk_ || started_) return;
  started_ = true;
  sdk_->SetIsDebug(isDebug);
  sdk_->InitSdk(devKey, appId, getConversionData);
  sdk_->StartSdk();
}

}  // namespace sdk
