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

  AdWatchEvent earlierWatch = ads.OnVideoAdsWatch();
  ads.SetOnVideoAdsWatch([earlierWatch](const std::string& adType, const std::string& placement,
                                        const std::string& result, const std::optional<LevelInfo>& levelInfo,
                                        int priority) {
    if (earlierWatch) earlierWatch(adType, placement, result, levelInfo, priority);
    if (auto* analytics = CurrentAnalytics())
      analytics->VideoAdsWatch(adType, placement, result, levelInfo, priority, AnalyticType::All);
  });

  AdEvent earlierStarted = ads.OnVideoAdsStarted();
  ads.SetOnVideoAdsStarted([earlierStarted](const std::string& adType, const std::string& placement,
                                            const std::string& result) {
    if (earlierStarted) earlierStarted(adType, placement, result);
    if (auto* analytics = CurrentAnalytics()) analytics->VideoAdsStarted(adType, placement, result, AnalyticType::All);
  });

  AdEvent earlierAvailable = ads.OnVideoAdsAvailable();
  ads.SetOnVideoAdsAvailable([earlierAvailable](const std::string& adType, const std::string& placement,
                                                const std::string& result) {
    if (earlierAvailable) earlierAvailable(adType, placement, result);
    if (auto* analytics = CurrentAnalytics()) analytics->VideoAdsAvailable(adType, placement, result, AnalyticType::All);
  });
}

}  // namespace Qel::Client::Integration::Runtime::Ads
