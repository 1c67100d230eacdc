#pragma once

// The tracking-authorisation facade. The implementation behind it is chosen once, on first use;
// this program's targets have no native prompt and always get the dummy.

#include <future>
#include <memory>

#include "integration/tracking/IAppTrackingTransparency.h"

namespace Qel::Client::Ios::Idfa {

class AppTrackingTransparency {
 public:
  static IAppTrackingTransparency& appTracking();

  static void RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool forceShow);
  // Completes with the first status the callback receives (later ones are ignored), or with the
  // error the request itself threw.
  static std::future<TrackingAuthorizationStatus> RequestTrackingAuthorizationAsync(bool forceShow);

  // Tests: forget the chosen implementation, or put another in its place.
  static void Reset();
  static void SetForTests(std::unique_ptr<IAppTrackingTransparency> implementation);

 private:
  static std::unique_ptr<IAppTrackingTransparency> ResolveAppTrackingTransparency();
};

}  // namespace Qel::Client::Ios::Idfa
