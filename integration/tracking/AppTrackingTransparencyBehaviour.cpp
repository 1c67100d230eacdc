/*
 * Turns a delivered status name into the enum value, hands it to the stored callback and then
 * destroys its own object.
 */
#include "integration/tracking/AppTrackingTransparencyBehaviour.h"

#include "engine/core/Engine.h"

namespace Qel::Client::Ios::Idfa {

void AppTrackingTransparencyBehaviour::OnTrackingAuthorizationStatusReceived(std::string_view status) {
  if (status.empty()) throw ArgumentError("status");
  if (!_callback) throw ArgumentError("_callback");
  std::optional<TrackingAuthorizationStatus> parsed = ParseTrackingAuthorizationStatus(status);
  if (!parsed) throw StatusParseError(std::string(status));
  // Calling a copy keeps the running function intact if it calls SetCallback on this script.
  TrackingAuthorizationDelegate callback = _callback;
  callback(*parsed);
  GetEngine().Destroy(&Object());
}

}  // namespace Qel::Client::Ios::Idfa
