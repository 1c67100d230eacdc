#pragma once

// The connectivity monitor, on the integration root object. From its create hook on it checks
// forever: ping pingAddress at the end of a frame, then poll the answer once per frame for up to
// poolingRate seconds (no network at all decides "offline" at once), then pause poolingRate
// seconds. The status starts false; each change is logged and raised.

#include <memory>
#include <string>

#include "engine/core/Script.h"
#include "engine/core/Signal.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/Ping.h"

namespace Qel::Client::Integration::Runtime::Utils {

class InternetStatusService : public engine::Script {
 public:
  static constexpr const char* DEFAULT_PING_ADDRESS = "8.8.8.8";
  // Seconds of scaled time: both the ping's time-out and the pause between checks.
  static constexpr float poolingRate = 3.0f;

  // host: what each check pings (the bootstrap passes the settings' pingAddress).
  InternetStatusService(std::shared_ptr<engine::Pinger> pinger,
                        std::shared_ptr<engine::NetworkReachability> reachability,
                        std::string host = DEFAULT_PING_ADDRESS);

  // The current monitor; a newer one replaces (and destroys) an older one. The other services
  // are handed their monitor when they are made and do not look here.
  static InternetStatusService* Instance();
  static void ResetInstance();

  bool IsConnectedToInternet() const { return _isConnected; }
  engine::Signal<bool> OnConnectionStatusChange;

  // Host pinged by each check.
  std::string pingAddress;
  float pingStartTime = 0.0f;  // scaled time at which the ping in flight was sent
  const std::shared_ptr<engine::PingRequest>& PendingPing() const { return ping; }

  void OnCreate() override;

 private:
  engine::TimedSequence MonitorLoop();
  engine::TimedSequence CheckConnection();
  void SetIsConnected(bool value);

  std::shared_ptr<engine::Pinger> pinger_;
  std::shared_ptr<engine::NetworkReachability> reachability_;
  std::shared_ptr<engine::PingRequest> ping;
  bool _isConnected = false;
};

}  // namespace Qel::Client::Integration::Runtime::Utils
