/*
 * Narrows the wide adapter interface to two reporting paths. PaymentSucceed and CustomEvent are
 * the events with work to do, and the other event overrides have empty bodies, so a call that
 * reaches them returns with no effect and no log line. The SDK comes in through the constructor
 * and is held for the adapter's lifetime, while the settings come separately through Initialize.
 */
#pragma once

// The AppsFlyer backend: purchases and custom events only; every other event is dropped here.

#include <memory>

#include "engine/core/Script.h"
#include "integration/analytics/IAnalyticsAdapter.h"
#include "sdk/AppsFlyerSdk.h"

namespace Qel::Client::Integration::Runtime::Analytics {

class AppsFlyerAdapter : public engine::Script, public IAnalyticsAdapter {
 public:
  explicit AppsFlyerAdapter(std::shared_ptr<sdk::AppsFlyerSdk> sdk);

  Analytics::AnalyticType GetAnalyticType() const override { return Analytics::AnalyticType::AppsFlyer; }
  void Initialize(const Settings::IntegrationSettings& settings) override;
  // The empty overrides cannot simply be removed: the interface declares these operations pure
  // virtual, so without them the class would be abstract and could not be created.
  void VideoAdsAvailable(String, String, String) override {}
  void VideoAdsStared(String, String, String) override {}
  void VideoAdsWatch(String, String, String, const std::optional<LevelInfo>&) override {}
  void PaymentSucceed(String inAppId, String currency, float price, String inAppType) override;
  void RateUs(String, int) override {}
  void LevelStart(const std::optional<LevelInfo>&, String) override {}
  void LevelFinish(const std::optional<LevelInfo>&, String, String, int, int, int) override {}
  void StageStart(const std::optional<LevelInfo>&, const std::optional<StageInfo>&) override {}
  void StageFinish(const std::optional<LevelInfo>&, const std::optional<StageInfo>&, String, int, int,
                   int) override {}
  void Tutorial(String) override {}
  void Technical(String, bool) override {}
  void LevelUp(int) override {}
  void Errors(String, String, String) override {}
  void SkinUnlock(String, String, String, String) override {}
  void AbGroup(String, String) override {}
  void CustomEvent(String eventName, const std::optional<sdk::EventParams>& eventParams,
                   bool sendInstant) override;

 private:
  // Shared ownership keeps the SDK object alive at least as long as this adapter.
  std::shared_ptr<sdk::AppsFlyerSdk> sdk_;  // never null: a missing SDK is the null handle
};

}  // namespace Qel::Client::Integration::Runtime::Analytics
