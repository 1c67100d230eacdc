#pragma once

// The attribution SDK's start component: a script that, once its object is active, starts the
// SDK with the values set on it. Whoever creates it sets the fields while the object is still
// inactive, so the start sees them.

#include <memory>
#include <string>

#include "engine/core/Script.h"
#include "sdk/AppsFlyerSdk.h"

namespace sdk {

class AppsFlyerStarter : public engine::Script {
 public:
  explicit AppsFlyerStarter(std::shared_ptr<AppsFlyerSdk> sdk);

  std::string devKey;
  std::string appId;
  bool getConversionData = false;
  bool isDebug = false;

  bool SdkStarted() const { return started_; }

  void OnStart() override;

 private:
  std::shared_ptr<AppsFlyerSdk> sdk_;
  bool started_ = false;
};

}  // namespace sdk
