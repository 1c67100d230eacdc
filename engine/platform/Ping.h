#pragma once

// ICMP echo ("ping") with completion polling, as the connectivity monitor uses it: Send() returns
// at once with a request whose state the caller polls (once per frame); the echo itself runs on a
// worker thread.
//
// IcmpPinger opens its sockets the way ping(8) does: an unprivileged datagram ping socket
// (socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP)) first; where the kernel refuses it
// (net.ipv4.ping_group_range does not cover the process's group) a raw ICMP socket, which root or
// CAP_NET_RAW may open; where both are refused every ping fails, and that is one log line. The
// choice is made at the first ping and kept. Unless built with allowRemote, it only ever pings
// loopback addresses (127.0.0.0/8): a request for any other host fails at once, logged once, and
// no socket is opened.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Log;

class PingRequest {
 public:
  enum class State { Pending, Answered, Failed };

  explicit PingRequest(std::string address) : address_(std::move(address)) {}

  const std::string& Address() const { return address_; }
  State GetState() const { return state_.load(std::memory_order_acquire); }
  // True once an echo reply arrived. A failed or unanswered ping never completes.
  bool IsDone() const { return GetState() == State::Answered; }
  bool HasFailed() const { return GetState() == State::Failed; }
  // Round trip in milliseconds; -1 until answered.
  int TimeMs() const { return timeMs_.load(std::memory_order_acquire); }

  // Set by the pinger, from any thread; the first outcome sticks.
  void Answer(int ms);
  void Fail();

 private:
  std::string address_;
  std::atomic<State> state_{State::Pending};
  std::atomic<int> timeMs_{-1};
};

// The pinger's door to the operating system's ICMP sockets, so that tests can refuse either kind
// or answer in its place. A descriptor from Open() must be pollable for reading (poll(2)); the
// pinger hands it back to Close() and never closes it itself. SendTo and Receive are called on
// the worker thread, Open on the thread that calls Send().
class IcmpSockets {
 public:
  enum class Kind { Datagram, Raw };
  virtual ~IcmpSockets() = default;
  // A new ICMP socket of that kind, or -1 with errno set.
  virtual int Open(Kind kind) = 0;
  // addr in network order. Returns what sendto(2) returns, with errno set on failure.
  virtual long SendTo(int fd, const void* data, size_t size, uint32_t addr) = 0;
  // One datagram; a raw socket's starts with the IPv4 header. Returns what recv(2) returns.
  virtual long Receive(int fd, void* data, size_t size) = 0;
  virtual void Close(int fd) = 0;
  // The sockets of this machine.
  static std::shared_ptr<IcmpSockets> System();
};

class Pinger {
 public:
  virtual ~Pinger() = default;
  virtual std::shared_ptr<PingRequest> Send(const std::string& address) = 0;
};

class IcmpPinger : public Pinger {
 public:
  struct Options {
    bool allowRemote = false;  // ping hosts beyond loopback
    int timeoutMs = 3000;      // an echo unanswered for this long fails
    // Send() returns only once the echo is answered or has failed. Runs on a fixed frame time
    // want this: the answer then lands on the frame of the request however busy the machine is,
    // so connectivity, and everything the adverts decide from it, follows the seed. A loopback
    // echo takes microseconds.
    bool waitForAnswer = false;
  };

  // How pings go out: not decided before the first ping to an address it may ping, then kept.
  enum class Path { Undecided, Datagram, Raw, Offline };

  // Send() must be called on the thread that owns the log (the main thread).
  IcmpPinger(Log& log, Options options, std::shared_ptr<IcmpSockets> sockets);
  IcmpPinger(Log& log, Options options) : IcmpPinger(log, options, IcmpSockets::System()) {}
  explicit IcmpPinger(Log& log) : IcmpPinger(log, Options{}) {}
  ~IcmpPinger() override;
  IcmpPinger(const IcmpPinger&) = delete;
  IcmpPinger& operator=(const IcmpPinger&) = delete;

  std::shared_ptr<PingRequest> Send(const std::string& address) override;

  // Main thread only.
  Path GetPath() const { return path_; }

  // Whether this process may open ICMP datagram sockets; why not, if not.
  static bool Supported(std::string* why = nullptr);
  // Whether it may open a socket of that kind; why not, if not.
  static bool CanOpen(IcmpSockets::Kind kind, std::string* why = nullptr);
  static bool IsLoopback(const std::string& ipv4);

 private:
  struct Job {
    std::shared_ptr<PingRequest> request;
    int fd;
    uint32_t addr;  // network order
    uint16_t seq;
    bool raw;  // replies start with the IPv4 header and carry our identifier
  };
  int ChoosePath();
  void Worker();
  void RunJob(const Job& job);

  Log& log_;
  Options options_;
  std::shared_ptr<IcmpSockets> sockets_;
  Path path_ = Path::Undecided;
  // Echo identifier on a raw socket, where the kernel leaves it to us (a datagram socket's is
  // its own); it tells this pinger's replies from those of every other ping on the machine.
  uint16_t rawId_ = 0;
  bool loggedSocketRefused_ = false;
  bool loggedRemote_ = false;
  bool loggedBadAddress_ = false;
  uint16_t nextSeq_ = 1;

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Job> jobs_;
  bool stop_ = false;
  int wakeFd_ = -1;
  std::thread worker_;
};

// Pings for tests: nothing touches the network. Each request is answered at once, never, or when
// the test says so.
class FakePinger : public Pinger {
 public:
  enum class Mode { AnswerAtOnce, Never, Manual };
  Mode mode = Mode::AnswerAtOnce;

  std::shared_ptr<PingRequest> Send(const std::string& address) override;

  // Manual mode: settle every request still pending.
  void AnswerPending(int ms = 1);
  void FailPending();

  const std::vector<std::string>& Addresses() const { return addresses_; }
  int SentCount() const { return static_cast<int>(addresses_.size()); }

 private:
  std::vector<std::string> addresses_;
  std::vector<std::shared_ptr<PingRequest>> pending_;
};

}  // namespace engine
