#pragma once

// The AppMetrica backend: every event becomes one reported event whose parameters start with
// "ab_group" (the analytics service's provider, asked anew per event), followed by the event's
// own entries in schema order; the events that matter for funnels flush the SDK's buffer at once.

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "integration/analytics/IAnalyticsAdapter.h"
#include "integration/analytics/IAnalyticsService.h"
#include "sdk/AppMetricaSdk.h"

namespace Qel::Client::Integration::Runtime::Utils {
class InternetStatusService;
}

namespace Qel::Client::Integration::Runtime::Analytics {

class AppMetricaAdapter : public engine::Script, public IAnalyticsAdapter {
 public:
  // deviceId: the device's unique identifier, the user profile id. abGroup: the "ab_group" value,
  // asked once per event. connectivity: the monitor whose status is "connection" (false once it
  // is gone).
  AppMetricaAdapter(std::shared_ptr<sdk::AppMetricaSdk> sdk, std::string deviceId, AbGroupProvider abGroup,
                    engine::Handle<Utils::InternetStatusService> connectivity);

  Analytics::AnalyticType GetAnalyticType() const override { return Analytics::AnalyticType::AppMetrica; }
  void Initialize(const Settings::IntegrationSettings& settings) override;
  void VideoAdsAvailable(String adType, String placement, String result) override;
  void VideoAdsStared(String adType, String placement, String result) override;
  void VideoAdsWatch(String adType, String placement, String result,
                     const std::optional<LevelInfo>& levelInfo) override;
  void PaymentSucceed(String inAppId, String currency, float price, String inAppType) override;
  void RateUs(String showReason, int rateResult) override;
  void LevelStart(const std::optional<LevelInfo>& levelInfo, String gameMode) override;
  void LevelFinish(const std::optional<LevelInfo>& levelInfo, String gameMode, String result, int time,
                   int progress, int continueCount) override;
  void StageStart(const std::optional<LevelInfo>& levelInfo,
                  const std::optional<StageInfo>& stageInfo) override;
  void StageFinish(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo,
                   String result, int time, int progress, int continueCount) override;
  void Tutorial(String stepName) override;
  void Technical(String stepName, bool firstStart) override;
  void LevelUp(int level) override;
  void Errors(String type, String place, String errorName) override;
  void SkinUnlock(String skinType, String skinName, String skinRarity, String unlockType) override;
  void AbGroup(String eventName, String abGroupName) override;
  void CustomEvent(String eventName, const std::optional<sdk::EventParams>& eventParams,
                   bool sendInstant) override;

 private:
  sdk::EventParams DefaultParams() const;
  bool Connection() const;
  void Report(const std::string& eventName, const sdk::EventParams& params, bool flush);

  std::shared_ptr<sdk::AppMetricaSdk> sdk_;  // never null: a missing SDK is the null handle
  std::string deviceId_;
  AbGroupProvider abGroup_;
  engine::Handle<Utils::InternetStatusService> connectivity_;
};

}  // namespace Qel::Client::Integration::Runtime::Analytics
