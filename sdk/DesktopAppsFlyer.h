#pragma once

// Desktop AppsFlyer: nothing leaves the machine; every call is appended to
// <data dir>/analytics/appsflyer.jsonl (see CallRecorder).

#include "sdk/AppsFlyerSdk.h"
#include "sdk/CallRecorder.h"

namespace sdk {

class DesktopAppsFlyer : public AppsFlyerSdk {
 public:
  explicit DesktopAppsFlyer(engine::Engine& engine);

  void SetIsDebug(bool on) override;
  void InitSdk(const std::string& devKey, const std::string& appId, bool conversionDataCallbacks) override;
  void StartSdk() override;
  void SetMinTimeBetweenSessions(int seconds) override;
  void SendEvent(const std::string& eventName, const StringParams& values) override;

  CallRecorder& Recorder() { return recorder_; }

 private:
  CallRecorder recorder_;
};

}  // namespace sdk
