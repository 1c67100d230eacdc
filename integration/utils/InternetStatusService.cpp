/*
 * Keeps a connected flag current with two nested coroutines. MonitorLoop runs one CheckConnection
 * at a time, and each check ends in SetIsConnected, which does nothing unless the value differs.
 * The current monitor is found through a static handle that OnCreate takes over.
 */
#include "integration/utils/InternetStatusService.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"

namespace Qel::Client::Integration::Runtime::Utils {

namespace {
engine::Handle<InternetStatusService>& InstanceSlot() {
  static engine::Handle<InternetStatusService> slot;
  return slot;
}
}  // namespace

InternetStatusService::InternetStatusService(std::shared_ptr<engine::Pinger> pinger,
                                             std::shared_ptr<engine::NetworkReachability> reachability,
                                             std::string host)
    : pingAddress(std::move(host)), pinger_(std::move(pinger)), reachability_(std::move(reachability)) {}

InternetStatusService* InternetStatusService::Instance() { return InstanceSlot().Get(); }

void InternetStatusService::ResetInstance() { InstanceSlot().Reset(); }

void InternetStatusService::OnCreate() {
  if (InternetStatusService* earlier = Instance(); earlier && earlier != this) {
    GetEngine().GetLog().Error("InternetStatus already existed!");
    GetEngine().Destroy(earlier);
  }
  InstanceSlot() = this;
  StartSequence(MonitorLoop(), "MonitorLoop");
}

engine::TimedSequence InternetStatusService::MonitorLoop() {
  for (;;) {
    engine::SequenceHandle check = StartSequence(CheckConnection(), "CheckConnection");
    auto finished = engine::WaitForSequence(check);
    // Waiting for the check to end keeps two checks from overlapping, since they share ping and
    // pingStartTime.
    co_await finished;
    auto pause = engine::WaitSeconds(poolingRate);
    co_await pause;
  }
}

engine::TimedSequence InternetStatusService::CheckConnection() {
  auto endOfFrame = engine::WaitEndOfFrame{};
  co_await endOfFrame;
  engine::Time& time = GetEngine().GetTime();
  // Without a pinger the request stays null, so the loop below runs to its time limit and reports
  // false.
  ping = pinger_ ? pinger_->Send(pingAddress) : nullptr;
  pingStartTime = time.TimeSinceStart();
  // A missing reachability source counts as no network.
  engine::Reachability reach = reachability_ ? reachability_->Status() : engine::Reachability::NotReachable;
  if (reach != engine::Reachability::ReachableViaCarrierDataNetwork &&
      reach != engine::Reachability::ReachableViaLocalAreaNetwork) {
    SetIsConnected(false);
    ping.reset();
    co_return;
  }
  bool connected = false;
  for (;;) {
    // The answer is tested before the time limit, so a ping sent at 10.0 and first seen done at
    // 13.0 still counts as connected.
    if (ping && ping->IsDone()) {
      connected = true;
      break;
    }
    if (time.TimeSinceStart() - pingStartTime >= poolingRate) break;
    auto frame = engine::WaitFrame{};
    co_await frame;
  }
  SetIsConnected(connected);
  ping.reset();
}

void InternetStatusService::SetIsConnected(bool value) {
  if (value == _isConnected) return;
  // Stored before the signal is raised, so handlers that read IsConnectedToInternet see the new
  // value. As the flag starts false, a failed first check raises nothing.
  _isConnected = value;
  GetEngine().GetLog().Info(engine::Format("Connection Status Changed: {0}", value));
  OnConnectionStatusChange.Raise(value);
}

}  // namespace Qel::Client::Integration::Runtime::Utils
