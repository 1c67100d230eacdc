#pragma once

// The AppMetrica activation script, on the "AppMetricaLauncher" object. Whoever creates it sets
// ApiKey and SessionTimeoutSec while the object is inactive; the create hook, on activation,
// activates AppMetrica once per run (a second script removes its own object). It then follows
// the application's pauses and forwards exception-type log messages as error reports.
// In the global namespace, as the game's skin code names it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "sdk/AppMetricaSdk.h"

class AppMetricaExt : public engine::Script {
 public:
  static constexpr const char* VERSION = "3.7.0";

  std::string ApiKey;
  bool ExceptionsReporting = true;
  uint32_t SessionTimeoutSec = 10;
  bool LocationTracking = true;
  bool Logs = true;
  bool HandleFirstActivationAsUpdate = false;
  bool StatisticsSending = true;

  // The bootstrap's launcher reports to the SDK it is given; a script placed without one reports
  // to Instance().
  AppMetricaExt() = default;
  explicit AppMetricaExt(std::shared_ptr<sdk::AppMetricaSdk> sdk);

  // The AppMetrica SDK as game code reaches it (the skin code's "skin_unlock" reports): the one
  // the integration layer was started with, or a handle that does nothing before start-up or
  // when the layer has none. Made on first use, under the lock.
  static sdk::AppMetricaSdk& Instance();
  // The bootstrap, at start-up: the SDK Instance() hands out from now on.
  static void ProvideSdk(std::shared_ptr<sdk::AppMetricaSdk> sdk);
  // Tests: forget the activation and the handle.
  static void ResetStatics();
  static bool IsInitialized() { return _isInitialized; }

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPause(bool pauseStatus) override;
  void OnDestroy() override;

 private:
  void HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  sdk::AppMetricaSdk& Sdk();

  static bool _isInitialized;
  static std::mutex syncRoot;
  static std::shared_ptr<sdk::AppMetricaSdk> instance_;

  std::shared_ptr<sdk::AppMetricaSdk> sdk_;  // none: Instance()
  bool _actualPauseStatus = false;
  int logSubscription_ = 0;
};
