#include "integration/bootstrap/Example.h"

#include "engine/core/Engine.h"
#include "integration/ads/IAdsService.h"
#include "integration/analytics/IAnalyticsService.h"
#include "integration/bootstrap/IntegrationSubsystem.h"

namespace Qel::Client::Integration::Example {

using Runtime::Analytics::AnalyticType;
using Runtime::Subsystem::IntegrationSubsystem;

namespace {
Runtime::Ads::IAdsService* Ads() {
  auto* s = IntegrationSubsystem::Instance();
  return s ? s->AdsService() : nullptr;
}
Runtime::Analytics::IAnalyticsService* Analytics() {
  auto* s = IntegrationSubsystem::Instance();
  return s ? s->AnalyticsService() : nullptr;
}
}  // namespace

Example::Example() {
  // Buttons reach the handlers by name.
  RegisterMethod("OnShowBannerButtonClick", [this] { OnShowBannerButtonClick(); });
  RegisterMethod("OnShowRewardButtonClick", [this] { OnShowRewardButtonClick(); });
  RegisterMethod("OnShowInterButtonClick", [this] { OnShowInterButtonClick(); });
  RegisterMethod("OnSendLevelStartButtonClick", [this] { OnSendLevelStartButtonClick(); });
  RegisterMethod("OnSendLevelFinishButtonClick", [this] { OnSendLevelFinishButtonClick(); });
}

void Example::OnShowBannerButtonClick() {
  GetEngine().GetLog().Info("OnShowBannerButtonClick");
  engine::Deref(Ads()).ShowBanner();
}

void Example::OnShowRewardButtonClick() {
  GetEngine().GetLog().Info("OnShowRewardButtonClick");
  engine::Deref(Ads()).ShowVideo(true, "Main", LevelInfo{}, nullptr, false);
}

void Example::OnShowInterButtonClick() {
  GetEngine().GetLog().Info("OnShowInterButtonClick");
  engine::Deref(Ads()).ShowVideo(false, "Main", LevelInfo{}, nullptr, false);
}

void Example::OnSendLevelStartButtonClick() {
  GetEngine().GetLog().Info("OnSendLevelStartButtonClick");
  engine::Deref(Analytics()).LevelStart(LevelInfo{}, "level0001", AnalyticType::All);
}

void Example::OnSendLevelFinishButtonClick() {
  GetEngine().GetLog().Info("OnSendLevelFinishButtonClick");
  engine::Deref(Analytics()).LevelFinish(LevelInfo{}, "level0001", "finish", 100, 1, AnalyticType::All);
}

}  // namespace Qel::Client::Integration::Example
