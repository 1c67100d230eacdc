#include "engine/platform/Ping.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include "engine/core/Log.h"

namespace engine {

// --- PingRequest -----------------------------------------------------------------------------

void PingRequest::Answer(int ms) {
  State expected = State::Pending;
  timeMs_.store(ms, std::memory_order_release);
  if (!state_.compare_exchange_strong(expected, State::Answered, std::memory_order_acq_rel))
    timeMs_.store(-1, std::memory_order_release);
}

void PingRequest::Fail() {
  State expected = State::Pending;
  state_.compare_exchange_strong(expected, State::Failed, std::memory_order_acq_rel);
}

// --- IcmpPinger ------------------------------------------------------------------------------

namespace {
bool ParseIpv4(const std::string& text, uint32_t& out) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  out = a.s_addr;
  return true;
}

uint16_t Checksum(const uint8_t* data, size_t len) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < len; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (len & 1) sum += static_cast<uint32_t>(data[len - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}
}  // namespace

bool IcmpPinger::IsLoopback(const std::string& ipv4) {
  uint32_t a = 0;
  if (!ParseIpv4(ipv4, a)) return false;
  return (ntohl(a) >> 24) == 127;
}

bool IcmpPinger::Supported(std::string* why) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  close(fd);
  return true;
}

IcmpPinger::IcmpPinger(Log& log, Options options) : log_(log), options_(options) {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  worker_ = std::thread([this] { Worker(); });
}

IcmpPinger::~IcmpPinger() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  if (wakeFd_ >= 0) {
    uint64_t one = 1;
    ssize_t n = write(wakeFd_, &one, sizeof one);
    (void)n;
  }
  if (worker_.joinable()) worker_.join();
  for (auto& job : jobs_) {
    job.request->Fail();
    close(job.fd);
  }
  if (wakeFd_ >= 0) close(wakeFd_);
}

std::shared_ptr<PingRequest> IcmpPinger::Send(const std::string& address) {
  auto request = std::make_shared<PingRequest>(address);
  uint32_t addr = 0;
  if (!ParseIpv4(address, addr)) {
    if (!loggedBadAddress_) {
      loggedBadAddress_ = true;
      log_.Error("Ping: \"" + address + "\" is not an IPv4 address; pings to it fail");
    }
    request->Fail();
    return request;
  }
  if (!options_.allowRemote && !IsLoopback(address)) {
    if (!loggedRemote_) {
      loggedRemote_ = true;
      log_.Warning("Ping: " + address +
                   " is not a loopback address and remote pings are off; pings to it fail");
    }
    request->Fail();
    return request;
  }
  // Opened here, on the caller's thread, so that a refusal can be logged where the log lives.
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) {
    if (!loggedSocketRefused_) {
      loggedSocketRefused_ = true;
      log_.Warning(std::string("Ping: the system refuses ICMP datagram sockets (") + std::strerror(errno) +
                   "; see net.ipv4.ping_group_range); every ping fails");
    }
    request->Fail();
    return request;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({request, fd, addr, nextSeq_++});
  }
  cv_.notify_one();
  return request;
}

void IcmpPinger::Worker() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = jobs_.front();
      jobs_.pop_front();
    }
    RunJob(job);
    close(job.fd);
  }
}

void IcmpPinger::RunJob(const Job& job) {
  using Clock = std::chrono::steady_clock;
  uint8_t packet[16] = {};
  packet[0] = ICMP_ECHO;  // type
  packet[1] = 0;          // code
  // The identifier is the socket's own (the kernel writes it); the sequence tells replies apart.
  packet[6] = static_cast<uint8_t>(job.seq >> 8);
  packet[7] = static_cast<uint8_t>(job.seq & 0xFF);
  std::memcpy(packet + 8, "gridiron", 8);
  uint16_t sum = Checksum(packet, sizeof packet);
  packet[2] = static_cast<uint8_t>(sum >> 8);
  packet[3] = static_cast<uint8_t>(sum & 0xFF);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = job.addr;
  auto start = Clock::now();
  if (sendto(job.fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
    job.request->Fail();
    return;
  }
  for (;;) {
    int elapsed =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    int left = options_.timeoutMs - elapsed;
    if (left <= 0) break;
    pollfd fds[2] = {{job.fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int n = poll(fds, wakeFd_ >= 0 ? 2 : 1, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (fds[1].revents & POLLIN) break;  // shutting down
    if (!(fds[0].revents & POLLIN)) continue;
    uint8_t reply[256];
    ssize_t got = recv(job.fd, reply, sizeof reply, 0);
    if (got < 8) continue;
    uint16_t seq = static_cast<uint16_t>(reply[6] << 8 | reply[7]);
    if (reply[0] == ICMP_ECHOREPLY && seq == job.seq) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      job.request->Answer(static_cast<int>(ms));
      return;
    }
  }
  job.request->Fail();
}

// --- FakePinger ------------------------------------------------------------------------------

std::shared_ptr<PingRequest> FakePinger::Send(const std::string& address) {
  addresses_.push_back(address);
  auto request = std::make_shared<PingRequest>(address);
  switch (mode) {
    case Mode::AnswerAtOnce: request->Answer(1); break;
    case Mode::Never: break;
    case Mode::Manual: pending_.push_back(request); break;
  }
  return request;
}

void FakePinger::AnswerPending(int ms) {
  for (auto& r : pending_) r->Answer(ms);
  pending_.clear();
}

void FakePinger::FailPending() {
  for (auto& r : pending_) r->Fail();
  pending_.clear();
}

}  // namespace engine
