/*
 * Appends one Call per operation, filling the fields that operation has and leaving the others at
 * their defaults; the queries then scan that list by name.
 */
#include "sdk/FakeAppMetrica.h"

namespace sdk {

void FakeAppMetrica::ActivateWithConfiguration(const AppMetricaConfig& config) {
  // The braces follow the field order of Call: name, args, params, config. Reordering the struct
  // means changing every push here.
  calls_.push_back({"ActivateWithConfiguration", {}, {}, config});
}
void FakeAppMetrica::ResumeSession() { calls_.push_back({"ResumeSession", {}, {}, {}}); }
void FakeAppMetrica::PauseSession() { calls_.push_back({"PauseSession", {}, {}, {}}); }
void FakeAppMetrica::ReportError(const std::string& groupIdentifier, const std::string& condition,
                                 const std::string& stackTrace) {
  calls_.push_back({"ReportError", {groupIdentifier, condition, stackTrace}, {}, {}});
}
void FakeAppMetrica::SetUserProfileID(const std::string& id) {
  calls_.push_back({"SetUserProfileID", {id}, {}, {}});
}
void FakeAppMetrica::ReportEvent(const std::string& eventName, const EventParams& parameters) {
  // The parameters are copied, so later changes to the caller's map don't alter the record.
  calls_.push_back({"ReportEvent", {eventName}, parameters, {}});
}
void FakeAppMetrica::SendEventsBuffer() { calls_.push_back({"SendEventsBuffer", {}, {}, {}}); }

std::vector<std::string> FakeAppMetrica::CallNames() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.name);
  return out;
}

// Returns copies, which stay valid after Clear() or further calls, unlike references into Calls().
std::vector<FakeAppMetrica::Call> FakeAppMetrica::CallsNamed(const std::string& name) const {
  std::vector<Call> out;
  for (const auto& c : calls_)
    if (c.name == name) out.push_back(c);
  return out;
}

int FakeAppMetrica::Count(const std::string& name) const {
  int n = 0;
  for (const auto& c : calls_)
    if (c.name == name) ++n;
  return n;
}

}  // namespace sdk
