#pragma once

// AppsFlyer for tests: keeps every call, typed, in order.

#include <string>
#include <vector>

#include "sdk/AppsFlyerSdk.h"

namespace sdk {

class FakeAppsFlyer : public AppsFlyerSdk {
 public:
  struct Call {
    std::string name;
    std::vector<std::string> args;  // arguments in order, as text ("True"/"False" for bools)
    StringParams values;            // SendEvent's map
  };

  void SetIsDebug(bool on) override;
  void InitSdk(const std::string& devKey, const std::string& appId, bool conversionDataCallbacks) override;
  void StartSdk() override;
  void SetMinTimeBetweenSessions(int seconds) override;
  void SendEvent(const std::string& eventName, const StringParams& values) override;

  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<std::string> CallNames() const;
  void Clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

}  // namespace sdk
