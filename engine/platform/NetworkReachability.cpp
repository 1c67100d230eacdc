/*
 * Decides reachability from the system's interface list: ListInterfaces gathers, Classify judges,
 * and Status joins the two unless offline mode is set. No packet is sent, so a positive result
 * does not prove that a remote host answers.
 */
#include "engine/platform/NetworkReachability.h"

#include <ifaddrs.h>

#include <map>

#include <net/if.h>
#include <sys/socket.h>

namespace engine {

const char* ReachabilityName(Reachability r) {
  switch (r) {
    case Reachability::NotReachable: return "NotReachable";
    case Reachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

std::vector<NetworkInterfaceInfo> OsNetworkReachability::ListInterfaces() {
  std::vector<NetworkInterfaceInfo> out;
  ifaddrs* list = nullptr;
  // A failed query gives an empty list, which Classify reports as NotReachable.
  if (getifaddrs(&list) != 0) return out;
  std::map<std::string, size_t> index;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // The map holds positions in out, not pointers, because push_back may move the elements. A
    // repeated name finds its first entry.
    auto [it, added] = index.emplace(a->ifa_name, out.size());
    if (added) out.push_back({a->ifa_name, false, false, false});
    NetworkInterfaceInfo& info = out[it->second];
    info.up = info.up || (a->ifa_flags & IFF_UP);
    info.loopback = info.loopback || (a->ifa_flags & IFF_LOOPBACK);
    // ifa_addr may be null for an interface without an address.
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
      info.hasAddress = true;
  }
  freeifaddrs(list);
  return out;
}

Reachability OsNetworkReachability::Classify(const std::vector<NetworkInterfaceInfo>& interfaces) {
  for (const auto& i : interfaces)
    if (i.up && !i.loopback && i.hasAddress) return Reachability::ReachableViaLocalAreaNetwork;
  return Reachability::NotReachable;
}

Reachability OsNetworkReachability::Status() {
  return offline_ ? Reachability::NotReachable : Classify(ListInterfaces());
}

}  // namespace engine
