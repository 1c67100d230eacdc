#pragma once

// The analytics service of a layer whose start-up ended without services: every event is
// dropped without a log line, and the A/B-group provider reads as the one that returns the empty
// string whatever is set.

#include "integration/analytics/IAnalyticsService.h"

namespace Qel::Client::Integration::Runtime::Analytics {

class NullAnalyticsService : public IAnalyticsService {
 public:
  void RunService() override {}
  void VideoAdsAvailable(String, String, String, AnalyticType) override {}
  void VideoAdsStarted(String, String, String, AnalyticType) override {}
  void VideoAdsWatch(String, String, String, const std::optional<LevelInfo>&, int, AnalyticType) override {}
  void PaymentSucceed(String, String, float, String, AnalyticType) override {}
  void RateUs(String, int, AnalyticType) override {}
  void LevelStart(const std::optional<LevelInfo>&, String, AnalyticType) override {}
  void LevelFinish(const std::optional<LevelInfo>&, String, String, int, int, AnalyticType) override {}
  void StageStart(const std::optional<LevelInfo>&, const std::optional<StageInfo>&, AnalyticType) override {}
  void StageFinish(const std::optional<LevelInfo>&, const std::optional<StageInfo>&, String, int, int,
                   AnalyticType) override {}
  void Tutorial(String, AnalyticType) override {}
  void Technical(String, bool, AnalyticType) override {}
  void LevelUp(int, AnalyticType) override {}
  void Errors(String, String, String, AnalyticType) override {}
  void SkinUnlock(String, String, String, String, AnalyticType) override {}
  void AbGroup(String, String, AnalyticType) override {}
  void CustomEvent(String, const std::optional<sdk::EventParams>&, bool, AnalyticType) override {}
  const AbGroupProvider& AbGroupParam() const override { return abGroup_; }
  void SetAbGroupParam(AbGroupProvider) override {}

 private:
  const AbGroupProvider abGroup_ = [] { return std::string(); };
};

}  // namespace Qel::Client::Integration::Runtime::Analytics
