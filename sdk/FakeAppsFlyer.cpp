/*
 * Records attribution calls in order as a name plus text arguments; only SendEvent also fills the
 * values map.
 */
#include "sdk/FakeAppsFlyer.h"

#include "engine/core/Format.h"

namespace sdk {

void FakeAppsFlyer::SetIsDebug(bool on) { calls_.push_back({"SetIsDebug", {engine::ToText(on)}, {}}); }
void FakeAppsFlyer::InitSdk(const std::string& devKey, const std::string& appId,
                            bool conversionDataCallbacks) {
  // The flag becomes text so that one string list holds every argument: k, a and true are stored
  // as "k", "a", "True".
  calls_.push_back({"InitSdk", {devKey, appId, engine::ToText(conversionDataCallbacks)}, {}});
}
void FakeAppsFlyer::StartSdk() { calls_.push_back({"StartSdk", {}, {}}); }
void FakeAppsFlyer::SetMinTimeBetweenSessions(int seconds) {
  calls_.push_back({"SetMinTimeBetweenSessions", {engine::ToText(seconds)}, {}});
}
void FakeAppsFlyer::SendEvent(const std::string& eventName, const StringParams& values) {
  // The map is copied whole, keeping its order and any repeated keys.
  calls_.push_back({"SendEvent", {eventName}, values});
}

std::vector<std::string> FakeAppsFlyer::CallNames() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.name);
  return out;
}

}  // namespace sdk
