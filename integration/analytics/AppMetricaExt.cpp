/*
 * Activates AppMetrica once, then keeps its session in step with the application and reports
 * logged exceptions. Calls go through Sdk(), which prefers the script's own SDK and falls back to
 * the shared static one. The static flag decides which script activates, while the pause state and
 * log subscription belong to each script.
 */
#include "integration/analytics/AppMetricaExt.h"

#include "engine/core/Engine.h"
#include "sdk/NullAppMetrica.h"

bool AppMetricaExt::_isInitialized = false;
std::mutex AppMetricaExt::syncRoot;
std::shared_ptr<sdk::AppMetricaSdk> AppMetricaExt::instance_;

AppMetricaExt::AppMetricaExt(std::shared_ptr<sdk::AppMetricaSdk> sdk) : sdk_(std::move(sdk)) {}

sdk::AppMetricaSdk& AppMetricaExt::Instance() {
  std::lock_guard<std::mutex> lock(syncRoot);
  if (!instance_) instance_ = std::make_shared<sdk::NullAppMetrica>();
  return *instance_;
}

void AppMetricaExt::ProvideSdk(std::shared_ptr<sdk::AppMetricaSdk> sdk) {
  std::lock_guard<std::mutex> lock(syncRoot);
  instance_ = std::move(sdk);
}

// The fallback is looked up on each call, so an SDK provided after this script was built is still
// picked up.
sdk::AppMetricaSdk& AppMetricaExt::Sdk() { return sdk_ ? *sdk_ : Instance(); }

void AppMetricaExt::ResetStatics() {
  std::lock_guard<std::mutex> lock(syncRoot);
  _isInitialized = false;
  instance_.reset();
}

void AppMetricaExt::OnCreate() {
  // The flag is set before activation and cleared only by ResetStatics, so a later script removes
  // its object and leaves the configuration alone.
  if (_isInitialized) {
    GetEngine().Destroy(&Object());
    return;
  }
  _isInitialized = true;
  sdk::AppMetricaConfig config;
  config.apiKey = ApiKey;
  config.sessionTimeout = static_cast<int>(SessionTimeoutSec);
  config.logs = Logs;
  config.handleFirstActivationAsUpdate = HandleFirstActivationAsUpdate;
  config.statisticsSending = StatisticsSending;
  config.locationTracking = LocationTracking;
  Sdk().ActivateWithConfiguration(config);
}

void AppMetricaExt::OnStart() { Sdk().ResumeSession(); }

// The stored id doubles as the "subscribed" mark, with 0 meaning none; a repeated enable therefore
// cannot forward each exception twice.
void AppMetricaExt::OnEnable() {
  if (!ExceptionsReporting || logSubscription_) return;
  logSubscription_ =
      GetEngine().GetLog().Subscribe([this](const std::string& text, const std::string& stack,
                                            engine::LogType type) { HandleLog(text, stack, type); });
}

void AppMetricaExt::OnDisable() {
  if (!ExceptionsReporting || !logSubscription_) return;
  GetEngine().GetLog().Unsubscribe(logSubscription_);
  logSubscription_ = 0;
}

void AppMetricaExt::HandleLog(const std::string& condition, const std::string& stackTrace,
                              engine::LogType type) {
  if (type != engine::LogType::Exception) return;
  Sdk().ReportError(condition, condition, stackTrace);
}

// Only changes are passed on. The state starts as not paused, so an initial false is dropped, and
// true, true, false yields one pause and one resume.
void AppMetricaExt::OnPause(bool pauseStatus) {
  if (pauseStatus == _actualPauseStatus) return;
  _actualPauseStatus = pauseStatus;
  if (pauseStatus)
    Sdk().PauseSession();
  else
    Sdk().ResumeSession();
}

// A subscription left by a disable while forwarding was switched off must not outlive the script.
void AppMetricaExt::OnDestroy() {
  if (!logSubscription_) return;
  GetEngine().GetLog().Unsubscribe(logSubscription_);
  logSubscription_ = 0;
}
