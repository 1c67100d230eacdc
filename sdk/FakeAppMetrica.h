#pragma once

// AppMetrica for tests: keeps every call, typed, in order.

#include <string>
#include <vector>

#include "sdk/AppMetricaSdk.h"

namespace sdk {

class FakeAppMetrica : public AppMetricaSdk {
 public:
  struct Call {
    std::string name;               // the operation, e.g. "ReportEvent"
    std::vector<std::string> args;  // string arguments in order (event name, ids, error texts)
    EventParams params;             // ReportEvent's parameters
    AppMetricaConfig config;        // ActivateWithConfiguration's configuration
  };

  void ActivateWithConfiguration(const AppMetricaConfig& config) override;
  void ResumeSession() override;
  void PauseSession() override;
  void ReportError(const std::string& groupIdentifier, const std::string& condition,
                   const std::string& stackTrace) override;
  void SetUserProfileID(const std::string& id) override;
  void ReportEvent(const std::string& eventName, const EventParams& parameters) override;
  void SendEventsBuffer() override;

  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<std::string> CallNames() const;
  // Calls with this operation name.
  std::vector<Call> CallsNamed(const std::string& name) const;
  int Count(const std::string& name) const;
  void Clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

}  // namespace sdk
