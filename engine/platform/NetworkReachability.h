#pragma once

// Network reachability as the connectivity monitor asks for it: carrier data, a local area
// network, or nothing. On the desktop a local area network is any interface other than loopback
// that is up and has an IPv4 or IPv6 address; there is no carrier network.

#include <string>
#include <vector>

namespace engine {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
const char* ReachabilityName(Reachability r);

class NetworkReachability {
 public:
  virtual ~NetworkReachability() = default;
  virtual Reachability Status() = 0;
};

struct NetworkInterfaceInfo {
  std::string name;
  bool up = false;
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address
};

class OsNetworkReachability : public NetworkReachability {
 public:
  Reachability Status() override;
  // From now on report NotReachable whatever the interfaces say: a run that plays the offline
  // path on purpose.
  void SetOffline(bool offline) { offline_ = offline; }
  // One entry per interface, merged over its addresses (getifaddrs lists an interface once per
  // address).
  static std::vector<NetworkInterfaceInfo> ListInterfaces();
  static Reachability Classify(const std::vector<NetworkInterfaceInfo>& interfaces);

 private:
  bool offline_ = false;
};

class FakeNetworkReachability : public NetworkReachability {
 public:
  Reachability status = Reachability::ReachableViaLocalAreaNetwork;
  Reachability Status() override {
    ++queries;
    return status;
  }
  int queries = 0;
};

}  // namespace engine
