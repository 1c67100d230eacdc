/*
 * Declares the contract between the analytics service and a single reporting backend. Initialize
 * takes the settings, and each event operation takes the plain values of one event and returns
 * nothing, so a backend cannot report failure through a result. Every operation is pure virtual,
 * which makes a backend override even the events it drops.
 */
#pragma once

// One analytics backend, as the analytics service hands it events. The service has already
// chosen the adapter by its backend bit; the level and stage finishes carry the service's time.

#include <optional>
#include <string>

#include "integration/analytics/AnalyticType.h"
#include "integration/analytics/LevelInfo.h"
#include "integration/analytics/StageInfo.h"
#include "sdk/EventParams.h"

namespace Qel::Client::Integration::Runtime::Settings {
// Only a reference to the settings is used below, so a declaration is enough and includers do not
// pull in the whole record.
class IntegrationSettings;
}

namespace Qel::Client::Integration::Runtime::Analytics {

class IAnalyticsAdapter {
 public:
  using String = const std::string&;

  virtual ~IAnalyticsAdapter() = default;

  virtual Analytics::AnalyticType GetAnalyticType() const = 0;
  virtual void Initialize(const Settings::IntegrationSettings& settings) = 0;
  // The String parameters are const references, so an adapter that needs a text after the call has
  // returned must copy it.
  virtual void VideoAdsAvailable(String adType, String placement, String result) = 0;
  virtual void VideoAdsStared(String adType, String placement, String result) = 0;
  virtual void VideoAdsWatch(String adType, String placement, String result,
                             const std::optional<LevelInfo>& levelInfo) = 0;
  virtual void PaymentSucceed(String inAppId, String currency, float price, String inAppType) = 0;
  virtual void RateUs(String showReason, int rateResult) = 0;
  virtual void LevelStart(const std::optional<LevelInfo>& levelInfo, String gameMode) = 0;
  // Three ints stand side by side here, so swapped arguments still compile; time comes first,
  // before progress and continueCount.
  virtual void LevelFinish(const std::optional<LevelInfo>& levelInfo, String gameMode, String result,
                           int time, int progress, int continueCount) = 0;
  // Level and stage are optional independently of each other, so an implementation has to cope
  // with either one being absent.
  virtual void StageStart(const std::optional<LevelInfo>& levelInfo,
                          const std::optional<StageInfo>& stageInfo) = 0;
  virtual void StageFinish(const std::optional<LevelInfo>& levelInfo,
                           const std::optional<StageInfo>& stageInfo, String result, int time, int progress,
                           int continueCount) = 0;
  virtual void Tutorial(String stepName) = 0;
  virtual void Technical(String stepName, bool firstStart) = 0;
  virtual void LevelUp(int level) = 0;
  virtual void Errors(String type, String place, String errorName) = 0;
  virtual void SkinUnlock(String skinType, String skinName, String skinRarity, String unlockType) = 0;
  virtual void AbGroup(String eventName, String abGroupName) = 0;
  virtual void CustomEvent(String eventName, const std::optional<sdk::EventParams>& eventParams,
                           bool sendInstant) = 0;
};

}  // namespace Qel::Client::Integration::Runtime::Analytics
