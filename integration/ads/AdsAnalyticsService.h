#pragma once

// The bridge from the ads service's three ad events to the analytics service (every backend).
// A plain object owned by the bootstrap. Init subscribes one handler to each event, after any
// earlier subscribers.

namespace Qel::Client::Integration::Runtime::Analytics {
class IAnalyticsService;
}

namespace Qel::Client::Integration::Runtime::Ads {

class IAdsService;

class AdsAnalyticsService {
 public:
  // Both services live on the integration root object for the whole run. The handlers hold the
  // analytics service, not this bridge, so they stay valid whatever becomes of the bridge.
  AdsAnalyticsService(IAdsService& ads, Analytics::IAnalyticsService& analytics);
  virtual ~AdsAnalyticsService() = default;

  virtual void Init();

 private:
  IAdsService& ads_;
  Analytics::IAnalyticsService& analytics_;
};

}  // namespace Qel::Client::Integration::Runtime::Ads
