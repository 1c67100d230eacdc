#pragma once

// The analytics service: logs every event with "[ANALYTICS] -> ", hands it to the registered
// backend adapters the caller's selector picks, measures level and stage durations in whole
// seconds of scaled game time, and collapses the ad-watch reports of one advert into the one
// of highest priority, sent a second after the first.
//
// Until RunService there are no adapters: events are logged and reach no backend.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "integration/analytics/IAnalyticsAdapter.h"
#include "integration/analytics/IAnalyticsService.h"
#include "sdk/AppMetricaSdk.h"
#include "sdk/AppsFlyerSdk.h"

namespace Qel::Client::Integration::Runtime::Settings {
class IntegrationSettings;
}
namespace Qel::Client::Integration::Runtime::Utils {
class InternetStatusService;
}

namespace Qel::Client::Integration::Runtime::Analytics {

class AnalyticsService : public engine::Script, public IAnalyticsService {
 public:
  // What RunService hands the backends it attaches: the settings (none: the defaults of a fresh
  // record), the two SDKs (none: a handle that does nothing), the device id (the AppMetrica user
  // profile id) and the connectivity monitor (its status is the "connection" parameter).
  AnalyticsService(std::shared_ptr<const Settings::IntegrationSettings> settings,
                   std::shared_ptr<sdk::AppMetricaSdk> appMetrica,
                   std::shared_ptr<sdk::AppsFlyerSdk> appsFlyer, std::string deviceId,
                   engine::Handle<Utils::InternetStatusService> connectivity);

  void RunService() override;
  void VideoAdsAvailable(String adType, String placement, String result, AnalyticType analyticType) override;
  void VideoAdsStarted(String adType, String placement, String result, AnalyticType analyticType) override;
  void VideoAdsWatch(String adType, String placement, String result,
                     const std::optional<LevelInfo>& levelInfo, int priority,
                     AnalyticType analyticType) override;
  void PaymentSucceed(String inAppId, String currency, float price, String inAppType,
                      AnalyticType analyticType) override;
  void RateUs(String showReason, int rateResult, AnalyticType analyticType) override;
  void LevelStart(const std::optional<LevelInfo>& levelInfo, String gameMode,
                  AnalyticType analyticType) override;
  void LevelFinish(const std::optional<LevelInfo>& levelInfo, String gameMode, String result, int progress,
                   int continueCount, AnalyticType analyticType) override;
  void StageStart(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo,
                  AnalyticType analyticType) override;
  void StageFinish(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo,
                   String result, int progress, int continueCount, AnalyticType analyticType) override;
  void Tutorial(String stepName, AnalyticType analyticType) override;
  void Technical(String stepName, bool firstStart, AnalyticType analyticType) override;
  void LevelUp(int level, AnalyticType analyticType) override;
  void Errors(String type, String place, String errorName, AnalyticType analyticType) override;
  void SkinUnlock(String skinType, String skinName, String skinRarity, String unlockType,
                  AnalyticType analyticType) override;
  void AbGroup(String eventName, String abGroupName, AnalyticType analyticType) override;
  void CustomEvent(String eventName, const std::optional<sdk::EventParams>& eventParams, bool sendInstant,
                   AnalyticType analyticType) override;
  const AbGroupProvider& AbGroupParam() const override;
  void SetAbGroupParam(AbGroupProvider provider) override;

  // The registered adapters, in registration order, whose backend shares a bit with the selector.
  std::vector<IAnalyticsAdapter*> GetAdaptersToSend(AnalyticType analyticType) const;
  std::vector<IAnalyticsAdapter*> Adapters() const;

  // Test access to the timing and pending ad-watch state.
  int LevelStartTime() const { return _levelStartTime; }
  int StageStartTime() const { return _stageStartTime; }
  int PendingPriority() const { return _priority; }

 private:
  engine::TimedSequence SendAdsWatch(AnalyticType analyticType);
  int NowWholeSeconds() const;
  void Info(const std::string& line);

  struct Registered {
    engine::Handle<engine::Script> script;  // the adapter's life
    IAnalyticsAdapter* adapter;
  };
  std::vector<Registered> _adapters;
  std::shared_ptr<const Settings::IntegrationSettings> _settings;  // never null
  std::shared_ptr<sdk::AppMetricaSdk> appMetrica_;
  std::shared_ptr<sdk::AppsFlyerSdk> appsFlyer_;
  std::string deviceId_;
  engine::Handle<Utils::InternetStatusService> connectivity_;
  AbGroupProvider _abGroupParam;
  std::string _placement;
  std::string _adType;
  std::string _result;
  std::optional<LevelInfo> _levelInfo;
  int _priority = 0;
  int _levelStartTime = -1;
  int _stageStartTime = -1;
  engine::SequenceHandle _adsSequence;
};

}  // namespace Qel::Client::Integration::Runtime::Analytics
