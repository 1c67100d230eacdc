// Ping and network reachability. Only loopback is ever pinged: the guard that refuses other
// hosts is what keeps these tests (and desktop runs) off the network.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/Ping.h"

namespace {

using engine::NetworkInterfaceInfo;
using engine::Reachability;

struct ClassifyCase {
  const char* name;
  std::vector<NetworkInterfaceInfo> interfaces;
  Reachability expected;
};

class ReachabilityFromInterfaces : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ReachabilityFromInterfaces, NeedsANonLoopbackInterfaceUpWithAnAddress) {
  EXPECT_EQ(engine::OsNetworkReachability::Classify(GetParam().interfaces), GetParam().expected);
}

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

TEST(IcmpPinger, AnAddressThatIsNoIpv4FailsWithOneLine) {
  engine::Log log;
  log.SetCapture(true);
  engine::IcmpPinger pinger(log);
  EXPECT_TRUE(pinger.Send("example.invalid")->HasFailed());
  EXPECT_TRUE(pinger.Send("::1")->HasFailed());
  EXPECT_EQ(log.Captured().size(), 1u);
}

TEST(IcmpPinger, LoopbackEchoIsAnsweredOnTheWorkerThread) {
  std::string why;
  if (!engine::IcmpPinger::Supported(&why))
    GTEST_SKIP() << "ICMP datagram sockets are not permitted for this process (" << why
                 << "; net.ipv4.ping_group_range must include its group)";
  engine::Log log;
  engine::IcmpPinger pinger(log);
  auto request = pinger.Send("127.0.0.1");
  // Bounded wait for the worker; the test asserts the outcome, not how long it took.
  for (int i = 0; i < 5000 && request->GetState() == engine::PingRequest::State::Pending; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(request->IsDone());
  EXPECT_GE(request->TimeMs(), 0);
}

TEST(IcmpPinger, WhereTheSocketIsRefusedEveryPingFailsAndThatIsLoggedOnce) {
  if (engine::IcmpPinger::Supported()) GTEST_SKIP() << "ping sockets are permitted here";
  engine::Log log;
  log.SetCapture(true);
  engine::IcmpPinger pinger(log);
  EXPECT_TRUE(pinger.Send("127.0.0.1")->HasFailed());
  EXPECT_TRUE(pinger.Send("127.0.0.1")->HasFailed());
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_NE(log.Captured()[0].text.find("refuses ICMP datagram sockets"), std::string::npos);
}

TEST(IcmpPinger, ShutsDownWithAPingInFlight) {
  engine::Log log;
  std::shared_ptr<engine::PingRequest> request;
  {
    engine::IcmpPinger pinger(log);
    request = pinger.Send("127.0.0.1");
  }
  EXPECT_NE(request->GetState(), engine::PingRequest::State::Pending) << "settled one way or the other";
}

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
  pinger.AnswerPending(7);
  if (GetParam().mode == engine::FakePinger::Mode::Manual) {
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->TimeMs(), 7);
  }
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

TEST(PingRequest, TheFirstOutcomeSticks) {
  engine::PingRequest r("127.0.0.1");
  r.Fail();
  r.Answer(3);
  EXPECT_TRUE(r.HasFailed());
  EXPECT_EQ(r.TimeMs(), -1);
}

}  // namespace
