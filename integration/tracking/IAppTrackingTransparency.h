/*
 * Declares the interface for asking for tracking permission.
 */
#pragma once

#include "integration/tracking/TrackingAuthorizationStatus.h"

namespace Qel::Client::Ios::Idfa {

class IAppTrackingTransparency {
 public:
  // Needed because the facade deletes implementations through this type.
  virtual ~IAppTrackingTransparency() = default;
  virtual void RequestTrackingAuthorization(TrackingAuthorizationDelegate callback, bool forceShow) = 0;
};

}  // namespace Qel::Client::Ios::Idfa
