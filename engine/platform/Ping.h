#pragma once

// ICMP echo ("ping") with completion polling, as the connectivity monitor uses it: Send() returns
// at once with a request whose state the caller polls (once per frame); the echo itself runs on a
// worker thread.
//
// IcmpPinger uses an unprivileged datagram ping socket (socket(AF_INET, SOCK_DGRAM,
// IPPROTO_ICMP)). Where the kernel refuses it (net.ipv4.ping_group_range does not cover the
// process's group) every ping fails, and that is logged once. Unless built with allowRemote,
// it only ever pings loopback addresses (127.0.0.0/8): a request for any other host fails at
// once, logged once, and no packet is sent.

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
  };

  // Send() must be called on the thread that owns the log (the main thread).
  IcmpPinger(Log& log, Options options);
  explicit IcmpPinger(Log& log) : IcmpPinger(log, Options{}) {}
  ~IcmpPinger() override;
  IcmpPinger(const IcmpPinger&) = delete;
  IcmpPinger& operator=(const IcmpPinger&) = delete;

  std::shared_ptr<PingRequest> Send(const std::string& address) override;

  // Whether this process may open ICMP datagram sockets; why not, if not.
  static bool Supported(std::string* why = nullptr);
  static bool IsLoopback(const std::string& ipv4);

 private:
  struct Job {
    std::shared_ptr<PingRequest> request;
    int fd;
    uint32_t addr;  // network order
    uint16_t seq;
  };
  void Worker();
  void RunJob(const Job& job);

  Log& log_;
  Options options_;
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
