/*
 * Turns each AppMetrica call into one entry of the audit and does nothing else: no session,
 * profile or event state is kept, so calls are recorded in whatever order they come.
 */
#include "sdk/DesktopAppMetrica.h"

namespace sdk {

// Optional entries are tested for presence, not for their value: with apiKey given and logs set to
// false, the record has the two fields apiKey and logs, the latter false, and no sessionTimeout.
// Leaving out the unset ones keeps "not given" apart from "given as false".
Json AppMetricaConfigArg(const AppMetricaConfig& c) {
  std::vector<Json> fields;
  fields.push_back(Arg("apiKey", c.apiKey));
  if (c.sessionTimeout) fields.push_back(Arg("sessionTimeout", *c.sessionTimeout));
  if (c.logs) fields.push_back(Arg("logs", *c.logs));
  if (c.handleFirstActivationAsUpdate)
    fields.push_back(Arg("handleFirstActivationAsUpdate", *c.handleFirstActivationAsUpdate));
  if (c.statisticsSending) fields.push_back(Arg("statisticsSending", *c.statisticsSending));
  if (c.locationTracking) fields.push_back(Arg("locationTracking", *c.locationTracking));
  return RecordArg("config", "AppMetricaConfig", std::move(fields));
}

DesktopAppMetrica::DesktopAppMetrica(engine::Engine& engine)
    : recorder_(engine, "analytics/appmetrica.jsonl") {}

void DesktopAppMetrica::ActivateWithConfiguration(const AppMetricaConfig& config) {
  recorder_.Call("ActivateWithConfiguration", {AppMetricaConfigArg(config)});
}
void DesktopAppMetrica::ResumeSession() { recorder_.Call("ResumeSession"); }
void DesktopAppMetrica::PauseSession() { recorder_.Call("PauseSession"); }
void DesktopAppMetrica::ReportError(const std::string& groupIdentifier, const std::string& condition,
                                    const std::string& stackTrace) {
  recorder_.Call("ReportError", {Arg("groupIdentifier", groupIdentifier), Arg("condition", condition),
                                 Arg("stackTrace", stackTrace)});
}
void DesktopAppMetrica::SetUserProfileID(const std::string& id) {
  recorder_.Call("SetUserProfileID", {Arg("id", id)});
}
void DesktopAppMetrica::ReportEvent(const std::string& eventName, const EventParams& parameters) {
  recorder_.Call("ReportEvent", {Arg("eventName", eventName), Arg("parameters", parameters)});
}
// Events are not held back for sending, so there is no buffer to empty here; only the call is
// noted.
void DesktopAppMetrica::SendEventsBuffer() { recorder_.Call("SendEventsBuffer"); }

}  // namespace sdk
