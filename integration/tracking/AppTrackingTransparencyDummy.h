#pragma once

// The tracking prompt of a platform that has none: every request is answered NotDetermined at
// once, inside the call.

#include "integration/tracking/IAppTrackingTransparency.h"

namespace Qel::Client::Ios::Idfa {

class AppTrackingTransparencyDummy : public IAppTrackingTransparency {
 public:
  void RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool forceShow) override;
};

}  // namespace Qel::Client::Ios::Idfa
