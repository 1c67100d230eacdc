// The connectivity monitor: status transitions with a fake pinger and fake reachability, the
// ping target, and one check against a real ping socket on loopback.

#include <chrono>
#include <thread>

#include "engine/platform/Ping.h"

#include "IntegrationFixture.h"

namespace itest {
namespace {

using engine::FakePinger;
using engine::Reachability;
// Runs the connectivity monitor in simulated time and checks its status, the lines it logs, the
// events it raises and the frames in which it pings. The tests steer two inputs of the fakes,
// reachability and the way pings are answered, and then step frames; the monitor picks up a change
// at its next check, so each wait must be long enough to contain one. Frame counts rest on 60
// frames per second, which makes 3 s equal to 180 frames. The last test swaps in a real ping
// socket and has to pace the frames itself.
constexpr Reachability LAN = Reachability::ReachableViaLocalAreaNetwork;
constexpr Reachability OFFLINE = Reachability::NotReachable;
constexpr Reachability CARRIER = Reachability::ReachableViaCarrierDataNetwork;

// A stretch of simulated time under fixed conditions. The line counts run on from the start of the
// test: BackOnline ends with 2 true lines, one from its first phase and one from its third.
struct Phase {
  Reachability reach;
  FakePinger::Mode mode;
  double seconds;
  bool connected;  // status at the end of the phase
  int trueLines;   // "Connection Status Changed: True" lines so far
  int falseLines;
};

struct TransitionCase {
  const char* name;
  std::vector<Phase> phases;
};

class ConnectionTransitions : public IntegrationFixture,
                              public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(ConnectionTransitions, FollowTheChecks) {
  const auto& phases = GetParam().phases;
  // Set before Start, because the first check already falls in the first frame; phases must
  // therefore hold at least one entry.
  fakes.reachability->status = phases[0].reach;
  fakes.pinger->mode = phases[0].mode;
  Start();
  for (size_t i = 0; i < phases.size(); ++i) {
    const Phase& p = phases[i];
    fakes.reachability->status = p.reach;
    fakes.pinger->mode = p.mode;
    // Counts from the present clock, so the phases follow each other without a gap or a restart.
    RunSeconds(p.seconds);
    SCOPED_TRACE("phase " + std::to_string(i));
    EXPECT_EQ(Utils::InternetStatusService::Instance()->IsConnectedToInternet(), p.connected);
    EXPECT_EQ(CountLines("Connection Status Changed: True"), p.trueLines);
    EXPECT_EQ(CountLines("Connection Status Changed: False"), p.falseLines);
  }
}

// Answered checks come about every 3 s, so 7 s is enough to notice a change. An unanswered one
// takes 3 s of waiting plus a 3 s pause, so 13 s spans two of them. The rows that never connect
// expect no lines at all, since the status starts false and only changes are logged.
INSTANTIATE_TEST_SUITE_P(
    Connectivity, ConnectionTransitions,
    ::testing::Values(
        TransitionCase{"AnsweredTurnsTrueOnce", {{LAN, FakePinger::Mode::AnswerAtOnce, 20, true, 1, 0}}},
        TransitionCase{"CarrierCountsAsANetwork",
                       {{CARRIER, FakePinger::Mode::AnswerAtOnce, 10, true, 1, 0}}},
        TransitionCase{"OfflineStaysFalseSilently",
                       {{OFFLINE, FakePinger::Mode::AnswerAtOnce, 20, false, 0, 0}}},
        TransitionCase{"UnansweredStaysFalseSilently", {{LAN, FakePinger::Mode::Never, 20, false, 0, 0}}},
        TransitionCase{"GoingOfflineTurnsFalse",
                       {{LAN, FakePinger::Mode::AnswerAtOnce, 5, true, 1, 0},
                        {OFFLINE, FakePinger::Mode::AnswerAtOnce, 7, false, 1, 1}}},
        TransitionCase{"LostAnswersTurnFalse",
                       {{LAN, FakePinger::Mode::AnswerAtOnce, 5, true, 1, 0},
                        {LAN, FakePinger::Mode::Never, 13, false, 1, 1}}},
        TransitionCase{"BackOnline",
                       {{LAN, FakePinger::Mode::AnswerAtOnce, 5, true, 1, 0},
                        {OFFLINE, FakePinger::Mode::AnswerAtOnce, 7, false, 1, 1},
                        {LAN, FakePinger::Mode::AnswerAtOnce, 7, true, 2, 1}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

class Connectivity : public IntegrationFixture {
 protected:
  // Frame of every status change.
  void Watch() {
    // Call this after Start, when the monitor exists; the change made in the first frame is then
    // not recorded.
    Utils::InternetStatusService::Instance()->OnConnectionStatusChange.Subscribe([this](bool v) {
      changes.push_back({E().GetTime().FrameCount(), v});
    });
  }
  // Frame of every ping sent, by polling the fake after each frame.
  void StepRecordingPings(int frames) {
    for (int i = 0; i < frames; ++i) {
      int before = fakes.pinger->SentCount();
      E().Step();
      // Frame numbers read after the step still name the frame just run, so they can be compared
      // with those in changes. Two pings within one frame would be recorded once.
      if (fakes.pinger->SentCount() > before) pingFrames.push_back(E().GetTime().FrameCount());
    }
  }
  std::vector<std::pair<int64_t, bool>> changes;
  std::vector<int64_t> pingFrames;
};

TEST_F(Connectivity, FirstCheckDecidesInTheFirstFrame) {
  // Start steps a single frame, so both expectations describe the end of that frame.
  Start();
  EXPECT_TRUE(Utils::InternetStatusService::Instance()->IsConnectedToInternet());
  EXPECT_EQ(fakes.pinger->SentCount(), 1) << "the first ping goes at the end of the first frame";
}

TEST_F(Connectivity, OfflineDecidesAtOnceButUnansweredWaitsThreeSeconds) {
  Start();  // online, answered
  Watch();
  fakes.reachability->status = OFFLINE;
  // 400 frames are about 6.7 s and contain more than one check, yet one change is expected: a
  // check that finds false again raises nothing.
  StepRecordingPings(400);
  ASSERT_FALSE(pingFrames.empty());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(changes[0].second);
  EXPECT_EQ(changes[0].first, pingFrames[0]) << "no network: false in the frame of the ping, without waiting";

  fakes.reachability->status = LAN;
  StepRecordingPings(400);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[1].second) << "each change is raised as well as logged";

  // Both lists are emptied, so that index 0 means the first ping and the first change under the
  // new mode.
  changes.clear();
  pingFrames.clear();
  fakes.pinger->mode = FakePinger::Mode::Never;
  StepRecordingPings(400);
  ASSERT_FALSE(pingFrames.empty());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(changes[0].second);
  // The wait is measured from the ping and not from the mode switch, which may fall anywhere in
  // the pause between checks.
  int64_t waited = changes[0].first - pingFrames[0];
  EXPECT_GE(waited, 180) << "3 s at 60 frames per second";
  EXPECT_LE(waited, 181);
}

TEST_F(Connectivity, ChecksRepeatAboutEveryThreeSecondsPlusTheirOwnTime) {
  Start();
  StepRecordingPings(1000);
  ASSERT_GE(pingFrames.size(), 3u);
  for (size_t i = 1; i < pingFrames.size(); ++i) {
    // The 3 s pause alone makes 180 frames; the check itself may add up to three.
    EXPECT_GE(pingFrames[i] - pingFrames[i - 1], 180);
    EXPECT_LE(pingFrames[i] - pingFrames[i - 1], 183);
  }
  pingFrames.clear();
  fakes.pinger->mode = FakePinger::Mode::Never;
  StepRecordingPings(1500);
  ASSERT_GE(pingFrames.size(), 3u);
  // Starts at 2, so the gap between the first two pings after the switch is not measured. That is
  // why at least three pings are needed: with fewer, the loop would check nothing.
  for (size_t i = 2; i < pingFrames.size(); ++i) {
    EXPECT_GE(pingFrames[i] - pingFrames[i - 1], 360) << "3 s of waiting for the answer, then the pause";
    EXPECT_LE(pingFrames[i] - pingFrames[i - 1], 364);
  }
}

TEST_F(Connectivity, PingsTheSettingsAddressOrTheDefault) {
  Start();
  ASSERT_FALSE(fakes.pinger->Addresses().empty());
  EXPECT_EQ(fakes.pinger->Addresses()[0], "127.0.0.1");
}

TEST_F(Connectivity, WithoutAPingAddressInTheSettingsTheDefaultHostIsUsed) {
  // Removing the key leaves the field at the record's own default; TestSettings would otherwise
  // supply loopback.
  nlohmann::json settings = TestSettings();
  settings.erase("pingAddress");
  Start(settings);
  ASSERT_FALSE(fakes.pinger->Addresses().empty());
  EXPECT_EQ(fakes.pinger->Addresses()[0], "8.8.8.8") << "to the fake only: nothing here touches the network";
}

TEST_F(Connectivity, AnsweredLaterWithinTheWindowCountsAsConnected) {
  fakes.pinger->mode = FakePinger::Mode::Manual;
  Start();
  // About 1.7 s, well inside the 3 s window, so the ping is still pending when it is answered
  // below.
  E().Step(100);
  EXPECT_FALSE(Utils::InternetStatusService::Instance()->IsConnectedToInternet());
  fakes.pinger->AnswerPending();
  E().Step();
  EXPECT_TRUE(Utils::InternetStatusService::Instance()->IsConnectedToInternet()) << "polled once per frame";
}

// The real datagram ping socket against loopback. The game clock is held while the worker
// thread owes an answer, so the outcome does not depend on how fast the frames run.
TEST(ConnectivityRealPing, LoopbackAnswersThroughTheDatagramSocket) {
  std::string why;
  if (!engine::IcmpPinger::Supported(&why))
    GTEST_SKIP() << "ICMP datagram sockets are not permitted for this process (" << why
                 << "; net.ipv4.ping_group_range must include its group)";
  // This test has no fixture, so it clears the statics itself before and after the run.
  Subsystem::ResetIntegrationStatics();
  {
    // The inner block destroys the engine before the statics are reset below, the same order as in
    // the fixture's TearDown.
    engine::Engine eng;
    eng.GetLog().SetCapture(true);
    sdk::FakeSdks fakes = sdk::MakeFakeSdks(eng);
    sdk::SdkSet set = fakes.Set();
    // Only the pinger is real; the other parts of the set stay fakes.
    set.pinger = std::make_shared<engine::IcmpPinger>(eng.GetLog());
    eng.GetAssets().AddJson("IntegrationSettings", TestSettings());
    Subsystem::RegisterWithEngine(eng, set);
    // Ends at the first true line or after 600 frames, so a ping that is never answered fails the
    // expectations instead of hanging the test.
    for (int i = 0; i < 600 && !eng.GetLog().Contains("Connection Status Changed: True"); ++i) {
      auto* monitor = Utils::InternetStatusService::Instance();
      if (monitor && monitor->PendingPing()) {
        auto ping = monitor->PendingPing();
        // Waits in real time for up to roughly 5 s without stepping, so the simulated 3 s window
        // does not run out meanwhile.
        for (int k = 0; k < 5000 && ping->GetState() == engine::PingRequest::State::Pending; ++k)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      eng.Step();
    }
    EXPECT_EQ(eng.GetLog().CountContaining("Connection Status Changed: True"), 1);
    EXPECT_TRUE(Utils::InternetStatusService::Instance()->IsConnectedToInternet());
  }
  Subsystem::ResetIntegrationStatics();
}

}  // namespace
}  // namespace itest
