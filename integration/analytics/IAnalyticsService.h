/*
 * Declares the front of the analytics layer, where a caller names an event by the method it calls
 * and passes the event's values. The operations mirror those of IAnalyticsAdapter, with a backend
 * set added at the end of each event. Callers hold only this interface, so a working service and
 * NullAnalyticsService can stand behind the same calls. A separate pair of methods sets and reads
 * the callback that supplies the A/B group.
 */
#pragma once

// The single entry point for analytics (reached as IntegrationSubsystem::Instance()->
// AnalyticsService()). Every event operation ends with the set of backends to reach. Nothing is
// reported back: the operations never fail, whatever the arguments.

#include <functional>
#include <optional>
#include <string>

#include "integration/analytics/AnalyticType.h"
#include "integration/analytics/LevelInfo.h"
#include "integration/analytics/StageInfo.h"
#include "sdk/EventParams.h"

namespace Qel::Client::Integration::Runtime::Analytics {

// Source of the A/B-group value that every AppMetrica event carries.
using AbGroupProvider = std::function<std::string()>;

class IAnalyticsService {
 public:
  using String = const std::string&;

  // IntegrationSubsystem owns its null service through a unique_ptr to this interface, so deleting
  // it there is valid only because the destructor is virtual.
  virtual ~IAnalyticsService() = default;

  virtual void RunService() = 0;
  virtual void VideoAdsAvailable(String adType, String placement, String result,
                                 AnalyticType analyticType) = 0;
  virtual void VideoAdsStarted(String adType, String placement, String result, AnalyticType analyticType) = 0;
  // The adapter's VideoAdsWatch has no priority parameter, so a backend does not receive this
  // value through that call.
  virtual void VideoAdsWatch(String adType, String placement, String result,
                             const std::optional<LevelInfo>& levelInfo, int priority,
                             AnalyticType analyticType) = 0;
  virtual void PaymentSucceed(String inAppId, String currency, float price, String inAppType,
                              AnalyticType analyticType) = 0;
  virtual void RateUs(String showReason, int rateResult, AnalyticType analyticType) = 0;
  virtual void LevelStart(const std::optional<LevelInfo>& levelInfo, String gameMode,
                          AnalyticType analyticType) = 0;
  // No time is passed here, while the adapter's LevelFinish expects one between result and
  // progress, so the two argument lists cannot be forwarded one to one.
  virtual void LevelFinish(const std::optional<LevelInfo>& levelInfo, String gameMode, String result,
                           int progress, int continueCount, AnalyticType analyticType) = 0;
  virtual void StageStart(const std::optional<LevelInfo>& levelInfo,
                          const std::optional<StageInfo>& stageInfo, AnalyticType analyticType) = 0;
  virtual void StageFinish(const std::optional<LevelInfo>& levelInfo,
                           const std::optional<StageInfo>& stageInfo, String result, int progress,
                           int continueCount, AnalyticType analyticType) = 0;
  virtual void Tutorial(String stepName, AnalyticType analyticType) = 0;
  virtual void Technical(String stepName, bool firstStart, AnalyticType analyticType) = 0;
  virtual void LevelUp(int level, AnalyticType analyticType) = 0;
  virtual void Errors(String type, String place, String errorName, AnalyticType analyticType) = 0;
  virtual void SkinUnlock(String skinType, String skinName, String skinRarity, String unlockType,
                          AnalyticType analyticType) = 0;
  virtual void AbGroup(String eventName, String abGroupName, AnalyticType analyticType) = 0;
  // An absent eventParams and an empty map are different values, so an implementation must test
  // the optional before it reads the map.
  virtual void CustomEvent(String eventName, const std::optional<sdk::EventParams>& eventParams,
                           bool sendInstant, AnalyticType analyticType) = 0;
  // With none set, a shared provider that returns the empty string.
  virtual const AbGroupProvider& AbGroupParam() const = 0;
  // The provider is a callback and not a fixed text, so the group can be worked out at the moment
  // it is asked for. Whatever the callback captures must stay alive for as long as it may be
  // called.
  virtual void SetAbGroupParam(AbGroupProvider provider) = 0;
};

}  // namespace Qel::Client::Integration::Runtime::Analytics
