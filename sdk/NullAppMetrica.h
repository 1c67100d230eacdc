#pragma once

// The AppMetrica handle of a platform without the SDK: every operation does nothing.

#include "sdk/AppMetricaSdk.h"

namespace sdk {

class NullAppMetrica : public AppMetricaSdk {
 public:
  void ActivateWithConfiguration(const AppMetricaConfig&) override {}
  void ResumeSession() override {}
  void PauseSession() override {}
  void ReportError(const std::string&, const std::string&, const std::string&) override {}
  void SetUserProfileID(const std::string&) override {}
  void ReportEvent(const std::string&, const EventParams&) override {}
  void SendEventsBuffer() override {}
};

}  // namespace sdk
