#pragma once

// Desktop AppMetrica: nothing leaves the machine; every call is appended to
// <data dir>/analytics/appmetrica.jsonl (see CallRecorder) for the publisher's audit.

#include "sdk/AppMetricaSdk.h"
#include "sdk/CallRecorder.h"

namespace sdk {

class DesktopAppMetrica : public AppMetricaSdk {
 public:
  explicit DesktopAppMetrica(engine::Engine& engine);

  void ActivateWithConfiguration(const AppMetricaConfig& config) override;
  void ResumeSession() override;
  void PauseSession() override;
  void ReportError(const std::string& groupIdentifier, const std::string& condition,
                   const std::string& stackTrace) override;
  void SetUserProfileID(const std::string& id) override;
  void ReportEvent(const std::string& eventName, const EventParams& parameters) override;
  void SendEventsBuffer() override;

  CallRecorder& Recorder() { return recorder_; }

 private:
  CallRecorder recorder_;
};

// The configuration as a recorded argument: only the entries that are set.
Json AppMetricaConfigArg(const AppMetricaConfig& config);

}  // namespace sdk
