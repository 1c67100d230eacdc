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

// The interfaces are listed again only after the kernel said that a link or an address changed
// (a route-netlink socket subscribed to those notices, read without waiting); until then the last
// answer stands. Without such a socket every status is a fresh listing.
class OsNetworkReachability : public NetworkReachability {
 public:
  OsNetworkReachability();
  ~OsNetworkReachability() override;
  OsNetworkReachability(const OsNetworkReachability&) = delete;
  OsNetworkReachability& operator=(const OsNetworkReachability&) = delete;

  Reachability Status() override;
  // From now on report NotReachable whatever the interfaces say: a run that plays the offline
  // path on purpose.
  void SetOffline(bool offline) { offline_ = offline; }
  // One entry per interface, merged over its addresses (getifaddrs lists an interface once per
  // address).
  static std::vector<NetworkInterfaceInfo> ListInterfaces();
  static Reachability Classify(const std::vector<NetworkInterfaceInfo>& interfaces);

  // Whether changes are watched, and how many listings the statuses so far took.
  bool WatchesChanges() const { return watch_ >= 0; }
  int Listings() const { return listings_; }
  // The watching socket's netlink port (0 without one): where a notice for it is addressed.
  unsigned WatchPort() const;

 private:
  // Reads every pending notice; true if there was any (or some were lost).
  bool ChangedSinceLastLook();

  bool offline_ = false;
  int watch_ = -1;  // route-netlink socket, or -1
  bool known_ = false;
  Reachability last_ = Reachability::NotReachable;
  int listings_ = 0;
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
