/*
 * Sends ICMP echo requests from a worker thread and reports each result through a shared
 * PingRequest. Send checks the address, opens a socket on the caller's thread and queues a job;
 * Worker takes jobs one at a time, and RunJob sends the packet and waits for the matching reply or
 * the timeout. The mutex guards the queue and the stop flag, while the request's state is atomic
 * so that callers can poll it. FakePinger settles requests without any network.
 */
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
  // The time is stored before the state changes, so a reader that acquires Answered also sees the
  // time that goes with it.
  timeMs_.store(ms, std::memory_order_release);
  if (!state_.compare_exchange_strong(expected, State::Answered, std::memory_order_acq_rel))
    timeMs_.store(-1, std::memory_order_release);
}

void PingRequest::Fail() {
  State expected = State::Pending;
  // Only a pending request can fail; one that has been answered keeps its answer.
  state_.compare_exchange_strong(expected, State::Failed, std::memory_order_acq_rel);
}

// --- IcmpPinger ------------------------------------------------------------------------------

namespace {
bool ParseIpv4(const std::string& text, uint32_t& out) {
  in_addr a{};
  // inet_pton takes dotted decimal only, so host names are rejected and no lookup can block. The
  // result is in network byte order, as sockaddr_in wants it.
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  out = a.s_addr;
  return true;
}

// The Internet checksum: 16-bit big-endian words are added, carries are folded back in and the
// result is inverted. A sum of 0x1FFFE folds to 0xFFFE + 1 = 0xFFFF, which inverts to 0. An odd
// last byte counts as the high half of a word.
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

namespace {
class SystemIcmpSockets : public IcmpSockets {
 public:
  int Open(Kind kind) override {
    return socket(AF_INET, (kind == Kind::Raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC, IPPROTO_ICMP);
  }
  long SendTo(int fd, const void* data, size_t size, uint32_t addr) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = addr;
    return sendto(fd, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  long Receive(int fd, void* data, size_t size) override { return recv(fd, data, size, 0); }
  void Close(int fd) override { close(fd); }
};

// Tells the raw sockets of several pingers in one process apart (tests make many).
std::atomic<uint16_t> nextRawInstance{0};
}  // namespace

std::shared_ptr<IcmpSockets> IcmpSockets::System() {
  static const std::shared_ptr<IcmpSockets> system = std::make_shared<SystemIcmpSockets>();
  return system;
}

bool IcmpPinger::CanOpen(IcmpSockets::Kind kind, std::string* why) {
  const std::shared_ptr<IcmpSockets>& sockets = IcmpSockets::System();
  int fd = sockets->Open(kind);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  sockets->Close(fd);
  return true;
}

bool IcmpPinger::Supported(std::string* why) { return CanOpen(IcmpSockets::Kind::Datagram, why); }

IcmpPinger::IcmpPinger(Log& log, Options options, std::shared_ptr<IcmpSockets> sockets)
    : log_(log), options_(options), sockets_(std::move(sockets)) {
  // The instance counter lands in the top five bits of the process id's low half, so 32 pingers in
  // a row get different identifiers before one repeats.
  rawId_ = static_cast<uint16_t>(static_cast<uint16_t>(getpid()) ^ (nextRawInstance.fetch_add(1) << 11));
  // Lets the destructor interrupt a poll in RunJob, which the condition variable cannot do.
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  worker_ = std::thread([this] { Worker(); });
}

IcmpPinger::~IcmpPinger() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that the worker cannot miss it between testing its condition and
    // going to sleep.
    stop_ = true;
  }
  cv_.notify_all();
  if (wakeFd_ >= 0) {
    uint64_t one = 1;
    ssize_t n = write(wakeFd_, &one, sizeof one);
    (void)n;
  }
  if (worker_.joinable()) worker_.join();
  // After the join no other thread touches the queue, so it is read without the lock. Jobs that
  // never ran still own a socket and a pending request, and both are settled here.
  for (auto& job : jobs_) {
    job.request->Fail();
    sockets_->Close(job.fd);
  }
  if (wakeFd_ >= 0) close(wakeFd_);
}

// The order of ping(8). The socket that answers becomes the first ping's.
int IcmpPinger::ChoosePath() {
  int fd = sockets_->Open(IcmpSockets::Kind::Datagram);
  if (fd >= 0) {
    path_ = Path::Datagram;
    return fd;
  }
  // The reason is copied now because the next Open may overwrite errno.
  std::string datagramWhy = std::strerror(errno);
  fd = sockets_->Open(IcmpSockets::Kind::Raw);
  if (fd >= 0) {
    path_ = Path::Raw;
    log_.Info("Ping: ICMP datagram sockets are refused (" + datagramWhy +
              "; see net.ipv4.ping_group_range); pinging through a raw ICMP socket");
    return fd;
  }
  std::string rawWhy = std::strerror(errno);
  // Final for this pinger: later calls to Send fail at once without trying a socket again.
  path_ = Path::Offline;
  loggedSocketRefused_ = true;
  log_.Warning("Ping: the system refuses ICMP datagram sockets (" + datagramWhy +
               "; see net.ipv4.ping_group_range) and raw ICMP sockets (" + rawWhy +
               "; they need root or CAP_NET_RAW); every ping fails, the game plays offline");
  return -1;
}

// The result is never null; refusals come back as a request that has already failed. The path and
// the logged flags are used without the lock, so calls must not overlap.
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
  if (path_ == Path::Offline) {
    request->Fail();
    return request;
  }
  // Opened here, on the caller's thread, so that a refusal can be logged where the log lives.
  // One socket per ping: a late reply to an earlier ping never lands in a later one's socket.
  int fd = -1;
  if (path_ == Path::Undecided)
    fd = ChoosePath();
  else
    fd = sockets_->Open(path_ == Path::Raw ? IcmpSockets::Kind::Raw : IcmpSockets::Kind::Datagram);
  // Read after ChoosePath, which may just have set the path. The job carries the answer so that
  // the worker need not read path_.
  const bool raw = path_ == Path::Raw;
  if (fd < 0) {
    // When ChoosePath has just failed it has set this flag itself, so the refusal is not logged
    // twice.
    if (!loggedSocketRefused_) {
      loggedSocketRefused_ = true;
      log_.Warning(std::string("Ping: cannot open an ICMP socket (") + std::strerror(errno) +
                   "); pings fail while that lasts");
    }
    request->Fail();
    return request;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The socket now belongs to the job: the worker closes it after running, or the destructor
    // does if the job never starts.
    jobs_.push_back({request, fd, addr, nextSeq_++, raw});
  }
  cv_.notify_one();
  if (options_.waitForAnswer) {
    // The worker fails an echo after timeoutMs; the extra second only guards against a worker
    // that never gets to it.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.timeoutMs + 1000);
    while (request->GetState() == PingRequest::State::Pending && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  return request;
}

void IcmpPinger::Worker() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      // Stopping wins over queued work; the jobs left are failed by the destructor.
      if (stop_) return;
      job = jobs_.front();
      jobs_.pop_front();
    }
    // Runs outside the lock, so Send can queue more while this one waits. The timeout of a job
    // starts here, not when it was queued.
    RunJob(job);
    sockets_->Close(job.fd);
  }
}

void IcmpPinger::RunJob(const Job& job) {
  using Clock = std::chrono::steady_clock;
  uint8_t packet[16] = {};
  packet[0] = ICMP_ECHO;  // type
  packet[1] = 0;          // code
  // A datagram socket writes its own identifier over ours; the sequence tells replies apart.
  packet[4] = static_cast<uint8_t>(rawId_ >> 8);
  packet[5] = static_cast<uint8_t>(rawId_ & 0xFF);
  packet[6] = static_cast<uint8_t>(job.seq >> 8);
  packet[7] = static_cast<uint8_t>(job.seq & 0xFF);
  std::memcpy(packet + 8, "gridiron", 8);
  // The checksum covers all 16 bytes, an 8-byte header and 8 of payload, while its own field is
  // still zero; it is filled in only afterwards.
  uint16_t sum = Checksum(packet, sizeof packet);
  packet[2] = static_cast<uint8_t>(sum >> 8);
  packet[3] = static_cast<uint8_t>(sum & 0xFF);

  auto start = Clock::now();
  if (sockets_->SendTo(job.fd, packet, sizeof packet, job.addr) < 0) {
    job.request->Fail();
    return;
  }
  for (;;) {
    int elapsed =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    // Worked out anew on each pass, so unrelated packets and interrupted polls do not extend the
    // timeout.
    int left = options_.timeoutMs - elapsed;
    if (left <= 0) break;
    pollfd fds[2] = {{job.fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // Without an eventfd only the socket is polled, and the second entry's revents stays 0.
    int n = poll(fds, wakeFd_ >= 0 ? 2 : 1, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (fds[1].revents & POLLIN) break;  // shutting down
    if (!(fds[0].revents & POLLIN)) continue;
    uint8_t buffer[256];
    long got = sockets_->Receive(job.fd, buffer, sizeof buffer);
    const uint8_t* reply = buffer;
    if (job.raw) {
      // A raw socket sees every ICMP packet the host receives, with its IPv4 header: on
      // loopback that includes our own echo request, and the replies to other processes' pings.
      if (got < 20) continue;
      // The low four bits give the IPv4 header length in 32-bit words: 0x45 means 5 * 4 = 20
      // bytes, so at least 28 must have arrived to hold the ICMP header too.
      size_t header = static_cast<size_t>(buffer[0] & 0x0F) * 4;
      if (header < 20 || static_cast<size_t>(got) < header + 8) continue;
      reply = buffer + header;
      got -= static_cast<long>(header);
      // Checked for raw sockets only, since on a datagram socket the identifier is not the one
      // written above.
      if ((reply[4] << 8 | reply[5]) != rawId_) continue;
    }
    if (got < 8) continue;
    uint16_t seq = static_cast<uint16_t>(reply[6] << 8 | reply[7]);
    if (reply[0] == ICMP_ECHOREPLY && seq == job.seq) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      job.request->Answer(static_cast<int>(ms));
      return;
    }
  }
  // Reached on timeout, poll failure or shutdown.
  job.request->Fail();
}

// --- FakePinger ------------------------------------------------------------------------------

std::shared_ptr<PingRequest> FakePinger::Send(const std::string& address) {
  addresses_.push_back(address);
  auto request = std::make_shared<PingRequest>(address);
  switch (mode) {
    case Mode::AnswerAtOnce: request->Answer(1); break;
    // The request is not kept, so it stays pending for good; only Manual requests can be settled
    // later.
    case Mode::Never: break;
    case Mode::Manual: pending_.push_back(request); break;
  }
  return request;
}

void FakePinger::AnswerPending(int ms) {
  for (auto& r : pending_) r->Answer(ms);
  // Drops the pinger's references, so the next call settles only requests sent after this one.
  pending_.clear();
}

void FakePinger::FailPending() {
  for (auto& r : pending_) r->Fail();
  pending_.clear();
}

}  // namespace engine
