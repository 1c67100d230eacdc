#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace Qel::Client::Ios::Idfa {

enum class TrackingAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

using TrackingAuthorizationDelegate = std::function<void(TrackingAuthorizationStatus)>;

const char* TrackingAuthorizationStatusName(TrackingAuthorizationStatus status);
// By exact name only ("Denied"); numbers, other cases and padding are not names.
std::optional<TrackingAuthorizationStatus> ParseTrackingAuthorizationStatus(std::string_view name);

}  // namespace Qel::Client::Ios::Idfa
