/*
 * Replies before the request returns, whatever the force flag says.
 */
#include "integration/tracking/AppTrackingTransparencyDummy.h"

namespace Qel::Client::Ios::Idfa {

void AppTrackingTransparencyDummy::RequestTrackingAuthorization(TrackingAuthorizationDelegate callback,
                                                                bool) {
  // Invoking an empty std::function would throw, so it is skipped.
  if (callback) callback(TrackingAuthorizationStatus::NotDetermined);
}

}  // namespace Qel::Client::Ios::Idfa
