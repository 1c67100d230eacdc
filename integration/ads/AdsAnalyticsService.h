#pragma once

// The bridge from the ads service's three ad events to the analytics service (every backend).
// A plain object owned by the bootstrap. Init subscribes one handler to each event, after any
// earlier subscribers; each handler finds the analytics service when it runs.

namespace Qel::Client::Integration::Runtime::Ads {

class IAdsService;

class AdsAnalyticsService {
 public:
  virtual ~AdsAnalyticsService() = default;
  // Subscribes to the ads service of the running integration layer.
  virtual void Init();
  // Subscribes to the given ads service.
  void Init(IAdsService& ads);
};

}  // namespace Qel::Client::Integration::Runtime::Ads
