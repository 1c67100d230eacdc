#pragma once

// The attribution handle of a platform without the SDK: every operation does nothing.

#include "sdk/AppsFlyerSdk.h"

namespace sdk {

class NullAppsFlyer : public AppsFlyerSdk {
 public:
  void SetIsDebug(bool) override {}
  void InitSdk(const std::string&, const std::string&, bool) override {}
  void StartSdk() override {}
  void SetMinTimeBetweenSessions(int) override {}
  void SendEvent(const std::string&, const StringParams&) override {}
};

}  // namespace sdk
