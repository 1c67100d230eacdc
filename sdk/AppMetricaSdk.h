#pragma once

// The AppMetrica analytics SDK as the program calls it.

#include <optional>
#include <string>

#include "sdk/EventParams.h"

namespace sdk {

// The activation configuration. Entries left empty are not set: the SDK keeps its own defaults.
struct AppMetricaConfig {
  std::string apiKey;
  std::optional<int> sessionTimeout;  // seconds
  std::optional<bool> logs;
  std::optional<bool> handleFirstActivationAsUpdate;
  std::optional<bool> statisticsSending;
  std::optional<bool> locationTracking;
  bool operator==(const AppMetricaConfig&) const = default;
};

class AppMetricaSdk {
 public:
  virtual ~AppMetricaSdk() = default;
  virtual void ActivateWithConfiguration(const AppMetricaConfig& config) = 0;
  virtual void ResumeSession() = 0;
  virtual void PauseSession() = 0;
  virtual void ReportError(const std::string& groupIdentifier, const std::string& condition,
                           const std::string& stackTrace) = 0;
  virtual void SetUserProfileID(const std::string& id) = 0;
  virtual void ReportEvent(const std::string& eventName, const EventParams& parameters) = 0;
  // Sends the buffered events now instead of at the SDK's own pace.
  virtual void SendEventsBuffer() = 0;
};

}  // namespace sdk
