/*
 * Works out whether the machine has a usable network from its interface list, and caches the
 * verdict. The constructor subscribes a netlink socket to changes; Status() drains that socket
 * first, then lists and classifies again only if something was waiting or no answer exists yet.
 * The socket and the cached answer are used without a lock, so calls on one object must not
 * overlap.
 */
#include "engine/platform/NetworkReachability.h"

#include <ifaddrs.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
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
  if (getifaddrs(&list) != 0) return out;
  std::map<std::string, size_t> index;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // An index, not a pointer, since push_back may move the entries. For lo, eth0, lo the third
    // finds index 0 and merges into the first.
    auto [it, added] = index.emplace(a->ifa_name, out.size());
    if (added) out.push_back({a->ifa_name, false, false, false});
    NetworkInterfaceInfo& info = out[it->second];
    info.up = info.up || (a->ifa_flags & IFF_UP);
    info.loopback = info.loopback || (a->ifa_flags & IFF_LOOPBACK);
    // Entries may have no address, or a link-layer one; neither counts.
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
      info.hasAddress = true;
  }
  freeifaddrs(list);
  return out;
}

// An empty list, as after a failed getifaddrs, gives NotReachable.
Reachability OsNetworkReachability::Classify(const std::vector<NetworkInterfaceInfo>& interfaces) {
  for (const auto& i : interfaces)
    if (i.up && !i.loopback && i.hasAddress) return Reachability::ReachableViaLocalAreaNetwork;
  return Reachability::NotReachable;
}

OsNetworkReachability::OsNetworkReachability() {
  // Subscribed before the first listing, so that no change after it goes unseen.
  int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return;
  sockaddr_nl local{};
  // nl_pid stays 0, so the kernel picks the port that WatchPort() reads back.
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return;
  }
  watch_ = fd;
}

OsNetworkReachability::~OsNetworkReachability() {
  if (watch_ >= 0) close(watch_);
}

unsigned OsNetworkReachability::WatchPort() const {
  sockaddr_nl self{};
  socklen_t size = sizeof self;
  if (watch_ < 0 || getsockname(watch_, reinterpret_cast<sockaddr*>(&self), &size) != 0) return 0;
  return self.nl_pid;
}

bool OsNetworkReachability::ChangedSinceLastLook() {
  bool changed = false;
  char buffer[8192];
  for (;;) {
    // The content is never parsed, so a notice cut off by the buffer still counts.
    ssize_t n = recv(watch_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      changed = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Notices dropped for want of room say only that something changed.
    if (n < 0 && errno == ENOBUFS) {
      changed = true;
      continue;
    }
    return changed;  // nothing more waiting (or the socket failed: keep the last answer)
  }
}

Reachability OsNetworkReachability::Status() {
  // Returns before draining, so notices wait until offline is switched off.
  if (offline_) return Reachability::NotReachable;
  // Drained before listing: a change during the listing leaves a notice for the next call.
  const bool changed = watch_ >= 0 ? ChangedSinceLastLook() : true;
  if (!known_ || changed) {
    last_ = Classify(ListInterfaces());
    known_ = true;
    ++listings_;
  }
  return last_;
}

}  // namespace engine
