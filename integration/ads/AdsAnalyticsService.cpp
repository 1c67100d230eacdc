/*
 * Relays the ad events to the analytics service. Init subscribes one forwarding handler per event;
 * each passes its arguments on unchanged and adds the selector for both backends.
 */
#include "integration/ads/AdsAnalyticsService.h"

#include "integration/ads/IAdsService.h"
#include "integration/analytics/IAnalyticsService.h"

namespace Qel::Client::Integration::Runtime::Ads {

AdsAnalyticsService::AdsAnalyticsService(IAdsService& ads, Analytics::IAnalyticsService& analytics)
    : ads_(ads), analytics_(analytics) {}

// Call it once: a second call would add a second set of handlers and report every advert twice.
void AdsAnalyticsService::Init() {
  using Analytics::AnalyticType;
  Analytics::IAnalyticsService* analytics = &analytics_;
  // Only this event carries a level and a priority; analytics uses the priority to choose between
  // reports that come close together.
  ads_.OnVideoAdsWatch().Subscribe([analytics](const std::string& adType, const std::string& placement,
                                               const std::string& result,
                                               const std::optional<LevelInfo>& levelInfo, int priority) {
    analytics->VideoAdsWatch(adType, placement, result, levelInfo, priority, AnalyticType::All);
  });
  ads_.OnVideoAdsStarted().Subscribe(
      [analytics](const std::string& adType, const std::string& placement, const std::string& result) {
        analytics->VideoAdsStarted(adType, placement, result, AnalyticType::All);
      });
  ads_.OnVideoAdsAvailable().Subscribe(
      [analytics](const std::string& adType, const std::string& placement, const std::string& result) {
        analytics->VideoAdsAvailable(adType, placement, result, AnalyticType::All);
      });
}

}  // namespace Qel::Client::Integration::Runtime::Ads
