/*
 * Connects a hand-driven panel to the integration layer. The constructor registers the click
 * handlers, and each handler passes fixed sample values to the ads or the analytics service. The
 * service is looked up on every click and not kept, so a panel made before start-up still reaches
 * the services once they exist.
 */
#include "integration/bootstrap/Example.h"

#include "engine/core/Engine.h"
#include "integration/ads/IAdsService.h"
#include "integration/analytics/IAnalyticsService.h"
#include "integration/bootstrap/IntegrationSubsystem.h"

namespace Qel::Client::Integration::Example {

using Runtime::Analytics::AnalyticType;
using Runtime::Subsystem::IntegrationSubsystem;

namespace {
// The panel reaches the layer the way game code does. Before start-up there is no layer, and a
// click aborts its handler with a null reference.
Runtime::Ads::IAdsService& Ads() { return engine::Deref(IntegrationSubsystem::Instance()).Ads(); }
Runtime::Analytics::IAnalyticsService& Analytics() {
  return engine::Deref(IntegrationSubsystem::Instance()).Analytics();
}
}  // namespace

Example::Example() {
  // Buttons reach the handlers by name.
  RegisterMethod("OnShowBannerButtonClick", [this] { OnShowBannerButtonClick(); });
  // Each lambda captures this, so a registered entry is usable only while the script exists.
  RegisterMethod("OnShowRewardButtonClick", [this] { OnShowRewardButtonClick(); });
  RegisterMethod("OnShowInterButtonClick", [this] { OnShowInterButtonClick(); });
  RegisterMethod("OnSendLevelStartButtonClick", [this] { OnSendLevelStartButtonClick(); });
  RegisterMethod("OnSendLevelFinishButtonClick", [this] { OnSendLevelFinishButtonClick(); });
}

void Example::OnShowBannerButtonClick() {
  // Logged before the call, so a click leaves its line even when the lookup in Ads() aborts the
  // handler.
  GetEngine().GetLog().Info("OnShowBannerButtonClick");
  Ads().ShowBanner();
}

void Example::OnShowRewardButtonClick() {
  GetEngine().GetLog().Info("OnShowRewardButtonClick");
  // Only the first argument separates this call from the one in OnShowInterButtonClick: true here,
  // false there.
  Ads().ShowVideo(true, "Main", LevelInfo{}, nullptr, false);
}

void Example::OnShowInterButtonClick() {
  GetEngine().GetLog().Info("OnShowInterButtonClick");
  Ads().ShowVideo(false, "Main", LevelInfo{}, nullptr, false);
}

void Example::OnSendLevelStartButtonClick() {
  GetEngine().GetLog().Info("OnSendLevelStartButtonClick");
  // LevelInfo{} fills the optional, so the event describes a level with number 0 and an empty
  // name, not an absent level.
  Analytics().LevelStart(LevelInfo{}, "level0001", AnalyticType::All);
}

void Example::OnSendLevelFinishButtonClick() {
  GetEngine().GetLog().Info("OnSendLevelFinishButtonClick");
  // 100 is the progress and 1 the continueCount.
  Analytics().LevelFinish(LevelInfo{}, "level0001", "finish", 100, 1, AnalyticType::All);
}

}  // namespace Qel::Client::Integration::Example
