#pragma once

// The AppsFlyer attribution SDK as the program calls it.

#include <string>

#include "sdk/EventParams.h"

namespace sdk {

class AppsFlyerSdk {
 public:
  virtual ~AppsFlyerSdk() = default;
  virtual void SetIsDebug(bool on) = 0;
  // conversionDataCallbacks: the start component asks for the install-conversion notifications.
  virtual void InitSdk(const std::string& devKey, const std::string& appId, bool conversionDataCallbacks) = 0;
  virtual void StartSdk() = 0;
  virtual void SetMinTimeBetweenSessions(int seconds) = 0;
  virtual void SendEvent(const std::string& eventName, const StringParams& values) = 0;
};

}  // namespace sdk
