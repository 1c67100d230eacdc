#include "integration/ads/AdsAnalyticsService.h"

#include "integration/ads/IAdsService.h"
#include "integration/analytics/IAnalyticsService.h"
#include "integration/bootstrap/IntegrationSubsystem.h"

namespace Qel::Client::Integration::Runtime::Ads {

namespace {
Analytics::IAnalyticsService* CurrentAnalytics() {
  auto* subsystem = Subsystem::IntegrationSubsystem::Instance();
  return subsystem ? subsystem->AnalyticsService() : nullptr;
}
}  // namespace

void AdsAnalyticsService::Init() {
  auto* subsystem = Subsystem::IntegrationSubsystem::Instance();
  if (IAdsService* ads = subsystem ? subsystem->AdsService() : nullptr) Init(*ads);
}

void AdsAnalyticsService::Init(IAdsService& ads) {
  using Analytics::AnalyticType;
  ads.OnVideoAdsWatch().Subscribe([](const std::string& adType, const std::string& placement,
                                     const std::string& result, const std::optional<LevelInfo>& levelInfo,
                                     int priority) {
    if (auto* analytics = CurrentAnalytics())
      analytics->VideoAdsWatch(adType, placement, result, levelInfo, priority, AnalyticType::All);
  });
  ads.OnVideoAdsStarted().Subscribe(
      [](const std::string& adType, const std::string& placement, const std::string& result) {
        if (auto* analytics = CurrentAnalytics())
          analytics->VideoAdsStarted(adType, placement, result, AnalyticType::All);
      });
  ads.OnVideoAdsAvailable().Subscribe(
      [](const std::string& adType, const std::string& placement, const std::string& result) {
        if (auto* analytics = CurrentAnalytics())
          analytics->VideoAdsAvailable(adType, placement, result, AnalyticType::All);
      });
}

}  // namespace Qel::Client::Integration::Runtime::Ads
