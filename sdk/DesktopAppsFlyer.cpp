/*
 * Records each AppsFlyer call with its arguments and keeps no state of its own, so SendEvent()
 * before InitSdk() is noted like any other call.
 */
#include "sdk/DesktopAppsFlyer.h"

namespace sdk {

DesktopAppsFlyer::DesktopAppsFlyer(engine::Engine& engine) : recorder_(engine, "analytics/appsflyer.jsonl") {}

void DesktopAppsFlyer::SetIsDebug(bool on) { recorder_.Call("SetIsDebug", {Arg("isDebug", on)}); }
// conversionDataCallbacks is recorded but has no other effect: this class has no path that raises
// such callbacks.
void DesktopAppsFlyer::InitSdk(const std::string& devKey, const std::string& appId,
                               bool conversionDataCallbacks) {
  recorder_.Call("InitSdk", {Arg("devKey", devKey), Arg("appId", appId),
                             Arg("conversionDataCallbacks", conversionDataCallbacks)});
}
void DesktopAppsFlyer::StartSdk() { recorder_.Call("StartSdk"); }
void DesktopAppsFlyer::SetMinTimeBetweenSessions(int seconds) {
  recorder_.Call("SetMinTimeBetweenSessions", {Arg("seconds", seconds)});
}
void DesktopAppsFlyer::SendEvent(const std::string& eventName, const StringParams& values) {
  recorder_.Call("SendEvent", {Arg("eventName", eventName), Arg("values", values)});
}

}  // namespace sdk
