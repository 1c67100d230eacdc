/*
 * Answers tracking-permission requests through a single implementation that is built on demand and
 * held in a function-local static. Requests, Reset and SetForTests all go through that slot, so
 * clearing or replacing it takes effect on the next request. The future-returning form is the
 * callback form wrapped in a promise.
 */
#include "integration/tracking/AppTrackingTransparency.h"

#include <atomic>

#include "integration/tracking/AppTrackingTransparencyDummy.h"

namespace Qel::Client::Ios::Idfa {

namespace {
std::unique_ptr<IAppTrackingTransparency>& Slot() {
  static std::unique_ptr<IAppTrackingTransparency> slot;
  return slot;
}
}  // namespace

const char* TrackingAuthorizationStatusName(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::NotDetermined: return "NotDetermined";
    case TrackingAuthorizationStatus::Restricted: return "Restricted";
    case TrackingAuthorizationStatus::Denied: return "Denied";
    case TrackingAuthorizationStatus::Authorized: return "Authorized";
  }
  // Reached only by a value outside the four enumerators, such as an integer cast to the enum.
  return "NotDetermined";
}

// Compares against the names produced by the switch above, so a new status must be added both
// there and to this list.
std::optional<TrackingAuthorizationStatus> ParseTrackingAuthorizationStatus(std::string_view name) {
  for (auto s : {TrackingAuthorizationStatus::NotDetermined, TrackingAuthorizationStatus::Restricted,
                 TrackingAuthorizationStatus::Denied, TrackingAuthorizationStatus::Authorized})
    if (name == TrackingAuthorizationStatusName(s)) return s;
  return std::nullopt;
}

std::unique_ptr<IAppTrackingTransparency> AppTrackingTransparency::ResolveAppTrackingTransparency() {
  return std::make_unique<AppTrackingTransparencyDummy>();
}

// An empty slot, whether after Reset or after SetForTests with a null pointer, is filled again
// here. The returned reference lasts only until the slot is next changed.
IAppTrackingTransparency& AppTrackingTransparency::appTracking() {
  auto& slot = Slot();
  if (!slot) slot = ResolveAppTrackingTransparency();
  return *slot;
}

void AppTrackingTransparency::RequestTrackingAuthorization(TrackingAuthorizationDelegate callback,
                                                           bool forceShow) {
  appTracking().RequestTrackingAuthorization(std::move(callback), forceShow);
}

std::future<TrackingAuthorizationStatus> AppTrackingTransparency::RequestTrackingAuthorizationAsync(
    bool forceShow) {
  // Shared because std::function needs a copyable callable and a promise can only be moved; it
  // also stays alive if the callback runs after this method has returned.
  auto promise = std::make_shared<std::promise<TrackingAuthorizationStatus>>();
  auto settled = std::make_shared<std::atomic<bool>>(false);
  std::future<TrackingAuthorizationStatus> result = promise->get_future();
  try {
    RequestTrackingAuthorization(
        [promise, settled](TrackingAuthorizationStatus status) {
          if (!settled->exchange(true)) promise->set_value(status);
        },
        forceShow);
  } catch (...) {
    // If the callback has already delivered a status before the request throws, the exception is
    // dropped: a promise accepts one result and a second set would throw.
    if (!settled->exchange(true)) promise->set_exception(std::current_exception());
  }
  return result;
}

void AppTrackingTransparency::Reset() { Slot().reset(); }

void AppTrackingTransparency::SetForTests(std::unique_ptr<IAppTrackingTransparency> implementation) {
  Slot() = std::move(implementation);
}

}  // namespace Qel::Client::Ios::Idfa
