// Ping and network reachability. Only loopback is ever pinged: the guard that refuses other
// hosts is what keeps these tests (and desktop runs) off the network.

#include <errno.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/eventfd.h>

#include "engine/core/Log.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/Ping.h"

namespace {

using engine::IcmpPinger;
using engine::IcmpSockets;
using engine::NetworkInterfaceInfo;
using engine::Reachability;

// The braces of an interface in the table give its name, then whether it is up, is loopback and
// has an address.
struct ClassifyCase {
  const char* name;
  std::vector<NetworkInterfaceInfo> interfaces;
  Reachability expected;
};

class ReachabilityFromInterfaces : public ::testing::TestWithParam<ClassifyCase> {};

// Classify works on a list handed to it, so the outcome does not depend on the interfaces of the
// machine running the test.
TEST_P(ReachabilityFromInterfaces, NeedsANonLoopbackInterfaceUpWithAnAddress) {
  EXPECT_EQ(engine::OsNetworkReachability::Classify(GetParam().interfaces), GetParam().expected);
}

// The rows take away one condition at a time. In the last one a down interface with an address
// stands beside one that qualifies, and a single qualifying interface is enough.
INSTANTIATE_TEST_SUITE_P(
    Net, ReachabilityFromInterfaces,
    ::testing::Values(ClassifyCase{"NoInterfaces", {}, Reachability::NotReachable},
                      ClassifyCase{"LoopbackOnly", {{"lo", true, true, true}}, Reachability::NotReachable},
                      ClassifyCase{"UpWithoutAddress",
                                   {{"lo", true, true, true}, {"eth0", true, false, false}},
                                   Reachability::NotReachable},
                      ClassifyCase{
                          "DownWithAddress", {{"eth0", false, false, true}}, Reachability::NotReachable},
                      ClassifyCase{"UpWithAddress",
                                   {{"lo", true, true, true}, {"eth0", true, false, true}},
                                   Reachability::ReachableViaLocalAreaNetwork},
                      ClassifyCase{"OneOfSeveral",
                                   {{"eth0", false, false, true}, {"wlan0", true, false, true}},
                                   Reachability::ReachableViaLocalAreaNetwork}),
    [](const auto& tc) { return std::string(tc.param.name); });

// An interface can hold several addresses, for instance IPv4 and IPv6, and must still give one
// entry. With an empty list the loops do nothing and the test passes.
TEST(OsNetworkReachability, ListsEachInterfaceOnce) {
  auto list = engine::OsNetworkReachability::ListInterfaces();
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t k = i + 1; k < list.size(); ++k) EXPECT_NE(list[i].name, list[k].name);
  for (const auto& i : list) {
    if (i.name == "lo") {
      EXPECT_TRUE(i.loopback);
    }
  }
}

// Statuses in a row answer as a fresh listing would, and list again only after a notice: one
// addressed to the watching socket stands in for the kernel's (sending one needs the right to
// administer the network, which not every machine grants).
TEST(OsNetworkReachability, ListsAgainOnlyAfterTheKernelSaysSomethingChanged) {
  engine::OsNetworkReachability reach;
  if (!reach.WatchesChanges()) GTEST_SKIP() << "no route-netlink socket here";
  // Taken through the static functions, so this listing does not add to the count kept by reach.
  const engine::Reachability fresh =
      engine::OsNetworkReachability::Classify(engine::OsNetworkReachability::ListInterfaces());
  // Five calls but one listing: the first one lists, the rest reuse its answer.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(reach.Status(), fresh);
  EXPECT_EQ(reach.Listings(), 1);

  int sender = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  ASSERT_GE(sender, 0);
  sockaddr_nl to{};
  to.nl_family = AF_NETLINK;
  // Addresses the notice to the port of the watching socket alone; the group mask stays zero from
  // the initialiser, so nothing is multicast.
  to.nl_pid = reach.WatchPort();
  nlmsghdr notice{};
  // A bare header with no payload. That it arrives is enough to ask for a new listing; its
  // contents are not needed.
  notice.nlmsg_len = sizeof notice;
  notice.nlmsg_type = RTM_NEWLINK;
  const ssize_t sent = sendto(sender, &notice, sizeof notice, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  // Saved before close(), which may overwrite errno.
  const int error = errno;
  close(sender);
  if (sent < 0 && (error == EPERM || error == EACCES)) GTEST_SKIP() << "may not send netlink notices here";
  ASSERT_EQ(sent, static_cast<ssize_t>(sizeof notice)) << std::strerror(error);
  EXPECT_EQ(reach.Status(), fresh);
  // The first status after the notice lists again, and the next must not: the notice has to be
  // consumed, or each later status would repeat the work.
  EXPECT_EQ(reach.Listings(), 2);
  EXPECT_EQ(reach.Status(), fresh);
  EXPECT_EQ(reach.Listings(), 2);
}

struct LoopbackCase {
  const char* address;
  bool loopback;
};

class LoopbackAddress : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(LoopbackAddress, IsTheWhole127Block) {
  EXPECT_EQ(engine::IcmpPinger::IsLoopback(GetParam().address), GetParam().loopback);
}

INSTANTIATE_TEST_SUITE_P(Net, LoopbackAddress,
                         ::testing::Values(LoopbackCase{"127.0.0.1", true}, LoopbackCase{"127.255.3.4", true},
                                           LoopbackCase{"128.0.0.1", false}, LoopbackCase{"8.8.8.8", false},
                                           LoopbackCase{"10.0.0.1", false}, LoopbackCase{"localhost", false},
                                           LoopbackCase{"", false}));

// Both requests are already failed when Send() returns, so no waiting is needed here. IsDone()
// stands for an answer and not for any settled state, which is why it is false on a failed
// request, and the time stays at -1.
TEST(IcmpPinger, RefusesOtherHostsAtOnceLoggingOnce) {
  engine::Log log;
  log.SetCapture(true);
  // Refused before any socket is opened: nothing is sent to either (documentation ranges).
  engine::IcmpPinger pinger(log);
  auto a = pinger.Send("198.51.100.7");
  auto b = pinger.Send("192.0.2.1");
  EXPECT_TRUE(a->HasFailed());
  EXPECT_TRUE(b->HasFailed());
  EXPECT_FALSE(a->IsDone());
  EXPECT_EQ(a->TimeMs(), -1);
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_NE(log.Captured()[0].text.find("not a loopback address"), std::string::npos);
}

// A host name and the IPv6 loopback address are both turned down, the second although it means
// this machine. Two failures share one log line.
TEST(IcmpPinger, AnAddressThatIsNoIpv4FailsWithOneLine) {
  engine::Log log;
  log.SetCapture(true);
  engine::IcmpPinger pinger(log);
  EXPECT_TRUE(pinger.Send("example.invalid")->HasFailed());
  EXPECT_TRUE(pinger.Send("::1")->HasFailed());
  EXPECT_EQ(log.Captured().size(), 1u);
}

// Waits (bounded) for the worker thread to settle a request; the tests assert the outcome, not
// how long it took.
void AwaitOutcome(const engine::PingRequest& request) {
  // At least 1 ms per round, so it gives up after about 5 seconds at the earliest. It then returns
  // with the request still pending and leaves it to the caller's assertions to fail.
  for (int i = 0; i < 5000 && request.GetState() == engine::PingRequest::State::Pending; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stands in for the kernel's ICMP sockets: refuses either kind on demand, and answers an echo
// request as loopback would. A raw socket's datagrams carry an IPv4 header and it sees every ICMP
// packet: the request itself, a stranger's reply, then ours. A datagram socket sees only its own
// replies, under an identifier of the kernel's choosing. Descriptors are eventfds, so that the
// pinger's poll() works on them.
class LoopbackSockets : public IcmpSockets {
 public:
  // The flags are read without the lock, so a test sets them before its first Send().
  bool refuseDatagram = false;
  bool refuseRaw = false;
  bool answer = true;  // false: only the raw socket's echo of the request and the stranger's reply

  int Open(Kind kind) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Noted before the refusal is decided, so that Opened() lists refused attempts as well.
    opened_.push_back(kind);
    if ((kind == Kind::Datagram && refuseDatagram) || (kind == Kind::Raw && refuseRaw)) {
      // The errors Linux gives: EACCES when the process's group may not open ping sockets, EPERM
      // when it lacks the right to raw ones.
      errno = kind == Kind::Datagram ? EACCES : EPERM;
      return -1;
    }
    // The counter holds the number of queued datagrams. In semaphore mode a read takes off one, so
    // poll() keeps reporting the descriptor readable while datagrams remain; in the default mode
    // the first read would clear the counter and the rest of the queue would go unnoticed.
    int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
    kinds_[fd] = kind;
    return fd;
  }

  long SendTo(int fd, const void* data, size_t size, uint32_t addr) override {
    std::lock_guard<std::mutex> lock(mutex_);
    sentTo_.push_back(addr);
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> request(bytes, bytes + size);
    const bool raw = kinds_[fd] == Kind::Raw;
    // Queues one datagram and raises the counter by one, keeping the two in step. It runs with the
    // lock already held by SendTo, so it must not take it again.
    auto deliver = [&](std::vector<uint8_t> icmp) {
      std::vector<uint8_t> datagram;
      if (raw) {
        datagram.assign(20, 0);
        datagram[0] = 0x45;  // IPv4, a 20-byte header
        datagram[9] = 1;     // ICMP
      }
      datagram.insert(datagram.end(), icmp.begin(), icmp.end());
      queues_[fd].push_back(std::move(datagram));
      uint64_t one = 1;
      ssize_t n = write(fd, &one, sizeof one);
      (void)n;
    };
    std::vector<uint8_t> reply = request;
    reply[0] = 0;  // echo reply
    if (raw) {
      // The order matters: the pinger has to pass over its own request, which is not a reply, and
      // then a reply with a foreign identifier before it reaches the right one.
      deliver(request);
      std::vector<uint8_t> stranger = reply;
      // Bytes 4 and 5 of an echo message are its identifier. XOR with a non-zero value changes the
      // byte whatever it was, so the stranger's identifier cannot match by chance.
      stranger[4] ^= 0x5A;
      deliver(stranger);
    } else {
      // Overwrites the identifier the pinger sent, so a pinger that compared identifiers on a
      // datagram socket would miss its own reply.
      reply[4] = 0x12;
      reply[5] = 0x34;
    }
    if (answer) deliver(reply);
    return static_cast<long>(size);
  }

  long Receive(int fd, void* data, size_t size) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& queue = queues_[fd];
    // What a non-blocking socket reports when nothing is waiting.
    if (queue.empty()) {
      errno = EAGAIN;
      return -1;
    }
    uint64_t count = 0;
    // Takes one off the counter for the one datagram popped below.
    ssize_t n = read(fd, &count, sizeof count);
    (void)n;
    std::vector<uint8_t> datagram = std::move(queue.front());
    queue.pop_front();
    // A datagram longer than the buffer is cut and its rest is lost, as with a real datagram
    // socket.
    size_t copied = std::min(size, datagram.size());
    std::memcpy(data, datagram.data(), copied);
    return static_cast<long>(copied);
  }

  void Close(int fd) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The entries go before the descriptor is closed, because the system may hand the same number
    // to the next Open(), which must not inherit the old kind or queue.
    kinds_.erase(fd);
    queues_.erase(fd);
    close(fd);
  }

  // Returns a copy made under the lock, since the pinger's worker thread may be using the sockets
  // while the test looks.
  std::vector<Kind> Opened() {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
  }
  std::vector<uint32_t> SentTo() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sentTo_;
  }

 private:
  std::mutex mutex_;
  std::vector<Kind> opened_;
  std::vector<uint32_t> sentTo_;
  std::map<int, Kind> kinds_;
  std::map<int, std::deque<std::vector<uint8_t>>> queues_;
};

// What the sockets refuse, and what the first ping must then open, choose, report and log.
struct FallbackCase {
  const char* name;
  bool refuseDatagram;
  bool refuseRaw;
  std::vector<IcmpSockets::Kind> opened;  // by the first ping, in this order
  IcmpPinger::Path path;
  engine::PingRequest::State outcome;
  const char* logged;  // the one line the choice logs; empty: none
};

// Found by googletest through argument-dependent lookup; a failing case is then printed by its
// name and not as raw bytes.
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class PingerFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(PingerFallback, TriesTheDatagramSocketThenTheRawOneThenGoesOffline) {
  const FallbackCase& c = GetParam();
  auto sockets = std::make_shared<LoopbackSockets>();
  sockets->refuseDatagram = c.refuseDatagram;
  sockets->refuseRaw = c.refuseRaw;
  engine::Log log;
  log.SetCapture(true);
  IcmpPinger pinger(log, IcmpPinger::Options{}, sockets);
  // Creating the pinger chooses nothing; the first ping to loopback does.
  EXPECT_EQ(pinger.GetPath(), IcmpPinger::Path::Undecided);
  auto first = pinger.Send("127.0.0.1");
  AwaitOutcome(*first);
  EXPECT_EQ(sockets->Opened(), c.opened);
  EXPECT_EQ(pinger.GetPath(), c.path);
  EXPECT_EQ(first->GetState(), c.outcome);
  if (c.outcome == engine::PingRequest::State::Answered) {
    EXPECT_GE(first->TimeMs(), 0);
  }
  // Tests the first character, so an empty string means that no line is expected.
  if (*c.logged) {
    ASSERT_EQ(log.Captured().size(), 1u);
    EXPECT_NE(log.Captured()[0].text.find(c.logged), std::string::npos) << log.Captured()[0].text;
  } else {
    EXPECT_TRUE(log.Captured().empty());
  }

  // The choice is kept: the next ping opens one socket of the chosen kind, or none, and says
  // nothing more.
  auto second = pinger.Send("127.0.0.1");
  AwaitOutcome(*second);
  EXPECT_EQ(second->GetState(), c.outcome);
  std::vector<IcmpSockets::Kind> opened = c.opened;
  // The kind that worked is the last one tried. After {Datagram, Raw} the second ping opens Raw
  // again, giving {Datagram, Raw, Raw} with no new datagram attempt; offline, the list stays as it
  // was.
  if (c.path != IcmpPinger::Path::Offline) opened.push_back(opened.back());
  EXPECT_EQ(sockets->Opened(), opened);
  // The log is not cleared between the pings, so the same count means that the second one added
  // nothing.
  EXPECT_EQ(log.Captured().size(), *c.logged ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Net, PingerFallback,
                         ::testing::Values(FallbackCase{"DatagramPermitted",
                                                        false,
                                                        false,
                                                        {IcmpSockets::Kind::Datagram},
                                                        IcmpPinger::Path::Datagram,
                                                        engine::PingRequest::State::Answered,
                                                        ""},
                                           FallbackCase{"DatagramRefusedRawPermitted",
                                                        true,
                                                        false,
                                                        {IcmpSockets::Kind::Datagram, IcmpSockets::Kind::Raw},
                                                        IcmpPinger::Path::Raw,
                                                        engine::PingRequest::State::Answered,
                                                        "pinging through a raw ICMP socket"},
                                           FallbackCase{"BothRefused",
                                                        true,
                                                        true,
                                                        {IcmpSockets::Kind::Datagram, IcmpSockets::Kind::Raw},
                                                        IcmpPinger::Path::Offline,
                                                        engine::PingRequest::State::Failed,
                                                        "the game plays offline"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// With the datagram kind refused the pinger must use the raw socket, where it receives two packets
// that are not its answer. Ending in failure shows that it took neither of them for one.
TEST(IcmpPinger, ARawSocketTakesOnlyTheReplyWithItsOwnIdentifier) {
  auto sockets = std::make_shared<LoopbackSockets>();
  sockets->refuseDatagram = true;
  sockets->answer = false;  // the socket sees the request and a stranger's reply, never ours
  engine::Log log;
  IcmpPinger::Options options;
  // Far below the limit of AwaitOutcome, so the pinger's own timeout settles the request before
  // the helper gives up.
  options.timeoutMs = 300;
  IcmpPinger pinger(log, options, sockets);
  auto request = pinger.Send("127.0.0.1");
  AwaitOutcome(*request);
  EXPECT_EQ(pinger.GetPath(), IcmpPinger::Path::Raw);
  EXPECT_TRUE(request->HasFailed());
}

// Runs on a fixed frame time ask the pinger to wait: the outcome is known when Send() returns,
// answered or failed, so connectivity cannot depend on how fast the worker thread got to it.
TEST(IcmpPinger, WaitingForTheAnswerSettlesTheRequestBeforeSendReturns) {
  // Both outcomes are needed: a pinger that waited only for replies would still leave the
  // unanswered request pending. That round runs until the timeout of 200 ms.
  for (bool answer : {true, false}) {
    auto sockets = std::make_shared<LoopbackSockets>();
    sockets->answer = answer;
    engine::Log log;
    IcmpPinger::Options options;
    options.timeoutMs = 200;
    options.waitForAnswer = true;
    IcmpPinger pinger(log, options, sockets);
    // AwaitOutcome is left out on purpose, since it would hide a Send() that returned too early.
    auto request = pinger.Send("127.0.0.1");
    EXPECT_EQ(request->GetState(),
              answer ? engine::PingRequest::State::Answered : engine::PingRequest::State::Failed)
        << (answer ? "answered echo" : "unanswered echo");
  }
}

TEST(IcmpPinger, OtherHostsOpenNoSocketOfEitherKind) {
  auto sockets = std::make_shared<LoopbackSockets>();
  sockets->refuseDatagram = true;
  engine::Log log;
  IcmpPinger pinger(log, IcmpPinger::Options{}, sockets);
  EXPECT_TRUE(pinger.Send("198.51.100.7")->HasFailed());
  EXPECT_TRUE(sockets->Opened().empty());
  // A refused host must not settle the choice of socket, because none was tried; the loopback ping
  // after it still makes the choice.
  EXPECT_EQ(pinger.GetPath(), IcmpPinger::Path::Undecided);
  auto loopback = pinger.Send("127.0.0.1");
  AwaitOutcome(*loopback);
  EXPECT_TRUE(loopback->IsDone());
  in_addr expected{};
  inet_pton(AF_INET, "127.0.0.1", &expected);
  // Compared in network byte order, as inet_pton writes it. The list has exactly one entry, so a
  // send to the refused host would show.
  EXPECT_EQ(sockets->SentTo(), std::vector<uint32_t>{expected.s_addr}) << "only loopback was ever sent to";
}

TEST(IcmpPinger, LoopbackEchoIsAnsweredOnTheWorkerThread) {
  std::string whyDatagram, whyRaw;
  // The raw kind is tried only if the datagram kind fails, and the test is skipped only if both
  // do, so both reasons are filled in whenever the message is printed.
  if (!IcmpPinger::CanOpen(IcmpSockets::Kind::Datagram, &whyDatagram) &&
      !IcmpPinger::CanOpen(IcmpSockets::Kind::Raw, &whyRaw))
    GTEST_SKIP() << "this process may open no ICMP socket: datagram (" << whyDatagram
                 << "; net.ipv4.ping_group_range must include its group), raw (" << whyRaw
                 << "; needs root or CAP_NET_RAW)";
  engine::Log log;
  IcmpPinger pinger(log);
  auto request = pinger.Send("127.0.0.1");
  AwaitOutcome(*request);
  EXPECT_TRUE(request->IsDone());
  EXPECT_GE(request->TimeMs(), 0);
}

// The machine's raw socket, even where datagram sockets are permitted: the datagram kind is
// refused by a wrapper around the system's sockets.
class NoDatagramSockets : public IcmpSockets {
 public:
  // Sets errno as a refused socket would and passes the raw kind on to the system, which sends the
  // pinger down its raw path on a real socket.
  int Open(Kind kind) override {
    if (kind == Kind::Datagram) {
      errno = EACCES;
      return -1;
    }
    return system_->Open(kind);
  }
  long SendTo(int fd, const void* data, size_t size, uint32_t addr) override {
    return system_->SendTo(fd, data, size, addr);
  }
  long Receive(int fd, void* data, size_t size) override { return system_->Receive(fd, data, size); }
  void Close(int fd) override { system_->Close(fd); }

 private:
  std::shared_ptr<IcmpSockets> system_ = IcmpSockets::System();
};

TEST(IcmpPinger, RawSocketEchoFromLoopback) {
  std::string why;
  if (!IcmpPinger::CanOpen(IcmpSockets::Kind::Raw, &why))
    GTEST_SKIP() << "raw ICMP sockets are not permitted for this process (" << why
                 << "; they need root or CAP_NET_RAW)";
  engine::Log log;
  IcmpPinger pinger(log, IcmpPinger::Options{}, std::make_shared<NoDatagramSockets>());
  // Two in a row: the second must not be confused by anything the first left on the wire.
  for (int i = 0; i < 2; ++i) {
    auto request = pinger.Send("127.0.0.1");
    AwaitOutcome(*request);
    // Checked in both rounds: the second ping must stay on the raw path chosen by the first.
    EXPECT_EQ(pinger.GetPath(), IcmpPinger::Path::Raw);
    EXPECT_TRUE(request->IsDone()) << "ping " << i;
    EXPECT_GE(request->TimeMs(), 0);
  }
}

TEST(IcmpPinger, WhereBothSocketsAreRefusedEveryPingFailsAndThatIsLoggedOnce) {
  // The reverse of the condition in LoopbackEchoIsAnsweredOnTheWorkerThread, so a given machine
  // runs one of the two tests and skips the other.
  if (IcmpPinger::CanOpen(IcmpSockets::Kind::Datagram) || IcmpPinger::CanOpen(IcmpSockets::Kind::Raw))
    GTEST_SKIP() << "an ICMP socket is permitted here";
  engine::Log log;
  log.SetCapture(true);
  IcmpPinger pinger(log);
  EXPECT_TRUE(pinger.Send("127.0.0.1")->HasFailed());
  EXPECT_TRUE(pinger.Send("127.0.0.1")->HasFailed());
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_NE(log.Captured()[0].text.find("refuses ICMP datagram sockets"), std::string::npos);
}

TEST(IcmpPinger, ShutsDownWithAPingInFlight) {
  engine::Log log;
  // Declared outside the block so that it outlives the pinger and can be examined after its
  // destruction.
  std::shared_ptr<engine::PingRequest> request;
  {
    // Destroyed right after the send, with no wait. The destructor must leave the request answered
    // or failed, or whoever holds it would wait for an outcome that cannot come.
    engine::IcmpPinger pinger(log);
    request = pinger.Send("127.0.0.1");
  }
  EXPECT_NE(request->GetState(), engine::PingRequest::State::Pending) << "settled one way or the other";
}

// A mode of the fake pinger and the state a request has as soon as Send() returns.
struct FakeCase {
  const char* name;
  engine::FakePinger::Mode mode;
  engine::PingRequest::State afterSend;
};

class FakePingerModes : public ::testing::TestWithParam<FakeCase> {};

TEST_P(FakePingerModes, SettleAsTold) {
  engine::FakePinger pinger;
  pinger.mode = GetParam().mode;
  auto r = pinger.Send("127.0.0.1");
  EXPECT_EQ(r->GetState(), GetParam().afterSend);
  // Called in all three modes, but its effect is checked only in Manual, where it is what settles
  // the request and supplies the time.
  pinger.AnswerPending(7);
  if (GetParam().mode == engine::FakePinger::Mode::Manual) {
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->TimeMs(), 7);
  }
  // The address is recorded whatever the mode, even when no answer is given.
  EXPECT_EQ(pinger.Addresses(), std::vector<std::string>{"127.0.0.1"});
}

INSTANTIATE_TEST_SUITE_P(Net, FakePingerModes,
                         ::testing::Values(FakeCase{"AnswerAtOnce", engine::FakePinger::Mode::AnswerAtOnce,
                                                    engine::PingRequest::State::Answered},
                                           FakeCase{"Never", engine::FakePinger::Mode::Never,
                                                    engine::PingRequest::State::Pending},
                                           FakeCase{"Manual", engine::FakePinger::Mode::Manual,
                                                    engine::PingRequest::State::Pending}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A reply that arrives after the request was given up must not revive it: the state stays failed
// and the time of 3 is not taken over.
TEST(PingRequest, TheFirstOutcomeSticks) {
  engine::PingRequest r("127.0.0.1");
  r.Fail();
  r.Answer(3);
  EXPECT_TRUE(r.HasFailed());
  EXPECT_EQ(r.TimeMs(), -1);
}

}  // namespace
