#pragma once

// The receiving end of a native tracking prompt: the platform bridge creates it, sets the
// callback and later delivers the status name. Not used on this program's targets.
//
// OnTrackingAuthorizationStatusReceived throws on bad input (ArgumentError naming "status" or
// "_callback", StatusParseError for an unknown name) and then runs no callback; the bridge calls
// it through Engine::SafeCall, which logs the failure as an exception.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Script.h"
#include "integration/tracking/TrackingAuthorizationStatus.h"

namespace Qel::Client::Ios::Idfa {

class ArgumentError : public std::invalid_argument {
 public:
  explicit ArgumentError(std::string paramName)
      : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
        paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

class StatusParseError : public std::invalid_argument {
 public:
  explicit StatusParseError(const std::string& text)
      : std::invalid_argument("Requested value '" + text +
                              "' was not found in TrackingAuthorizationStatus.") {}
};

class AppTrackingTransparencyBehaviour : public engine::Script {
 public:
  void SetCallback(TrackingAuthorizationDelegate callback) { _callback = std::move(callback); }
  // Passes the status on and removes this script's object.
  void OnTrackingAuthorizationStatusReceived(std::string_view status);

 private:
  TrackingAuthorizationDelegate _callback;
};

}  // namespace Qel::Client::Ios::Idfa
