// The simulated ad network: load delay and fill, the advert on screen and its controls, banners.

#include <gtest/gtest.h>

#include "sdk/AdMediationSdk.h"
#include "sdk/SimulatedAdNetwork.h"

namespace {

using sdk::AdFormat;
using sdk::SimulatedAdNetwork;
using Type = SimulatedAdNetwork::Event::Type;

// Runs the network on a clock that the tests feed by hand in seconds: requests carry their time,
// Advance raises what has fallen due, and a callback gathers the events in one vector. Make has to
// come first because it creates the network, and Init then takes it past its start-up. Tests clear
// the vector before the step they look at, so they can compare whole event sequences.
class Network : public ::testing::Test {
 protected:
  // A second call replaces the network but keeps the events gathered so far; Init is what empties
  // them.
  void Make(sdk::SimulatedAdNetworkConfig config) {
    net = std::make_unique<SimulatedAdNetwork>(
        config, [this](const SimulatedAdNetwork::Event& e) { events.push_back(e); });
  }
  // Ten seconds is far more than the default start-up delay. Dropping the Initialized event lets
  // later checks count from zero, and tests carry on from time 10.
  void Init() {
    net->Initialize(0.0);
    net->Advance(10.0);
    events.clear();
  }
  std::vector<Type> Types() const {
    std::vector<Type> out;
    for (const auto& e : events) out.push_back(e.type);
    return out;
  }
  std::unique_ptr<SimulatedAdNetwork> net;
  std::vector<SimulatedAdNetwork::Event> events;
};

TEST_F(Network, InitialisesAfterItsDelay) {
  Make({});
  net->Initialize(1.0);
  // Started at 1.0, the network is still silent after 0.2 s and ready after 0.25 s, so the default
  // delay ends between the two.
  net->Advance(1.2);
  EXPECT_TRUE(events.empty());
  net->Advance(1.25);
  ASSERT_EQ(Types(), std::vector<Type>{Type::Initialized});
  EXPECT_TRUE(net->Initialized());
}

// One network setup with the single event it must lead to; code is 0 where the load succeeds.
struct LoadCase {
  const char* name;
  double fill;
  double delay;
  Type result;
  int code;
};

// Network is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class LoadResult : public Network, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadResult, ArrivesAfterTheDelay) {
  const LoadCase& c = GetParam();
  sdk::SimulatedAdNetworkConfig config;
  config.fillRate = c.fill;
  config.loadDelay = c.delay;
  Make(config);
  Init();
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
    events.clear();
    net->Load(f, "u", 20.0);
    // With a delay of 2.5 nothing may arrive by 22.49 and exactly one event by 22.5. With a delay
    // of 0 the first check falls at 19.99, before the time of the load itself. The next format
    // then loads at 20.0 again, although the clock has already been further on.
    net->Advance(20.0 + c.delay - 0.01);
    EXPECT_TRUE(events.empty()) << sdk::AdFormatName(f);
    net->Advance(20.0 + c.delay);
    ASSERT_EQ(events.size(), 1u) << sdk::AdFormatName(f);
    EXPECT_EQ(events[0].type, c.result);
    EXPECT_EQ(events[0].format, f);
    EXPECT_EQ(events[0].errorCode, c.code);
    if (f != AdFormat::Banner) {
      EXPECT_EQ(net->IsReady(f, "u"), c.result == Type::Loaded);
    }
  }
}

// Fill rates of 0 and 1 make the result certain, so no row needs a seed.
INSTANTIATE_TEST_SUITE_P(Sdk, LoadResult,
                         ::testing::Values(LoadCase{"FullFill", 1.0, 1.0, Type::Loaded, 0},
                                           LoadCase{"NoFill", 0.0, 1.0, Type::LoadFailed,
                                                    sdk::AdErrorCode::NO_FILL},
                                           LoadCase{"SlowNetwork", 1.0, 2.5, Type::Loaded, 0},
                                           LoadCase{"InstantNetwork", 1.0, 0.0, Type::Loaded, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(Network, HalfFillGivesAMixThatRepeatsWithTheSeed) {
  // Each run builds a new network, so the draws start afresh from the seed and one run cannot
  // influence the next.
  auto run = [this](uint64_t seed) {
    sdk::SimulatedAdNetworkConfig config;
    config.fillRate = 0.5;
    config.loadDelay = 0.0;
    config.seed = seed;
    Make(config);
    Init();
    std::string pattern;
    for (int i = 0; i < 400; ++i) {
      events.clear();
      net->Load(AdFormat::Interstitial, "u", 10.0 + i);
      net->Advance(10.0 + i);
      // With no delay the answer is due in the same instant as the request. Using at() makes a
      // missing event throw instead of reading past the end.
      pattern += events.at(0).type == Type::Loaded ? '1' : '0';
    }
    return pattern;
  };
  std::string a = run(7);
  EXPECT_EQ(a, run(7));
  EXPECT_NE(a, run(8));
  long filled = std::count(a.begin(), a.end(), '1');
  // Half of 400 is 200, with a standard deviation of 10, so both limits lie five deviations out.
  // The seed is fixed, so the count does not change from one run to the next.
  EXPECT_GT(filled, 150);
  EXPECT_LT(filled, 250);
}

TEST_F(Network, LoadBeforeInitialisationFails) {
  Make({});
  net->Load(AdFormat::Interstitial, "u", 0.0);
  net->Advance(5.0);
  ASSERT_EQ(Types(), std::vector<Type>{Type::LoadFailed});
  EXPECT_EQ(events[0].errorCode, sdk::AdErrorCode::UNSPECIFIED);
}

TEST_F(Network, ALoadInFlightAbsorbsARepeatedRequest) {
  Make({});
  Init();
  net->Load(AdFormat::Rewarded, "u", 10.0);
  net->Load(AdFormat::Rewarded, "u", 10.5);
  // By 20.0 both requests would have been answered, so a single Loaded shows that the second one
  // started nothing of its own.
  net->Advance(20.0);
  EXPECT_EQ(Types(), std::vector<Type>{Type::Loaded});
}

// One way of watching an advert, with the full list of events it must raise, in order.
struct ShowCase {
  const char* name;
  AdFormat format;
  double closeAt;  // seconds after the show; the advert lasts 5 s
  bool click;
  std::vector<Type> events;
};

class ShownAdvert : public Network, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShownAdvert, ReportsWhatThePlayerDid) {
  const ShowCase& c = GetParam();
  Make({});
  Init();
  net->Load(c.format, "u", 10.0);
  net->Advance(11.0);
  events.clear();
  net->Show(c.format, "u", 20.0);
  EXPECT_FALSE(net->IsReady(c.format, "u")) << "a shown advert is used up";
  ASSERT_TRUE(net->OnScreen().has_value());
  // Shown at 20.0 for 5 s, the advert has 3 s left at 22.0.
  EXPECT_DOUBLE_EQ(net->Remaining(22.0), 3.0);
  if (c.click) net->Click(21.0);
  // The steps stop short of the closing time. For closeAt 5.0 the last one is at 24.5, so the
  // reward has to come from Close at 25.0; for 6.0 the loop itself passes the end of the
  // countdown.
  for (double t = 20.0; t < 20.0 + c.closeAt; t += 0.5) net->Advance(t);
  net->Close(20.0 + c.closeAt);
  EXPECT_FALSE(net->OnScreen().has_value());
  EXPECT_EQ(Types(), c.events);
}

// A rewarded advert closed at 3.0 grants nothing, while one closed at exactly 5.0 counts as
// watched. The interstitial left open until 6.0 shows that running to the end earns a reward only
// for the rewarded format.
INSTANTIATE_TEST_SUITE_P(
    Sdk, ShownAdvert,
    ::testing::Values(
        ShowCase{"InterstitialClosed", AdFormat::Interstitial, 2.0, false, {Type::Displayed, Type::Hidden}},
        ShowCase{"InterstitialClicked",
                 AdFormat::Interstitial,
                 6.0,
                 true,
                 {Type::Displayed, Type::Clicked, Type::Hidden}},
        ShowCase{"RewardedSkipped", AdFormat::Rewarded, 3.0, false, {Type::Displayed, Type::Hidden}},
        ShowCase{"RewardedWatched",
                 AdFormat::Rewarded,
                 7.0,
                 false,
                 {Type::Displayed, Type::RewardGranted, Type::Hidden}},
        ShowCase{"RewardedClosedRightAtTheEnd",
                 AdFormat::Rewarded,
                 5.0,
                 false,
                 {Type::Displayed, Type::RewardGranted, Type::Hidden}},
        ShowCase{"RewardedClickedAndWatched",
                 AdFormat::Rewarded,
                 6.0,
                 true,
                 {Type::Displayed, Type::Clicked, Type::RewardGranted, Type::Hidden}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(Network, ShowFailsWhenNotReadyOrWhileAnotherIsOnScreen) {
  Make({});
  Init();
  net->Show(AdFormat::Interstitial, "u", 10.0);
  ASSERT_EQ(Types(), std::vector<Type>{Type::DisplayFailed});
  EXPECT_EQ(events[0].errorCode, sdk::AdErrorCode::AD_NOT_READY);
  net->Load(AdFormat::Interstitial, "u", 10.0);
  net->Load(AdFormat::Rewarded, "r", 10.0);
  net->Advance(11.0);
  events.clear();
  net->Show(AdFormat::Interstitial, "u", 12.0);
  // Half a second into the first advert, so it is still on screen when the second is asked for.
  net->Show(AdFormat::Rewarded, "r", 12.5);
  ASSERT_EQ(Types(), (std::vector<Type>{Type::Displayed, Type::DisplayFailed}));
  EXPECT_EQ(events[1].errorCode, sdk::AdErrorCode::AD_ALREADY_SHOWING);
  EXPECT_TRUE(net->IsReady(AdFormat::Rewarded, "r")) << "a refused show does not use the advert up";
}

TEST_F(Network, AutoCloseEndsEveryAdvertWithItsCountdown) {
  sdk::SimulatedAdNetworkConfig config;
  config.autoClose = true;
  config.adDuration = 2.0;
  Make(config);
  Init();
  net->Load(AdFormat::Rewarded, "r", 10.0);
  net->Advance(11.0);
  events.clear();
  net->Show(AdFormat::Rewarded, "r", 12.0);
  // Shown at 12.0 for 2 s, the advert is still up at 13.9 and ends at 14.0. Close is not called:
  // Advance raises both the reward and the hiding, in that order.
  net->Advance(13.9);
  EXPECT_EQ(Types(), std::vector<Type>{Type::Displayed});
  net->Advance(14.0);
  EXPECT_EQ(Types(), (std::vector<Type>{Type::Displayed, Type::RewardGranted, Type::Hidden}));
}

TEST_F(Network, BannerIsVisibleOnlyOnceLoadedAndShownAndRefreshes) {
  sdk::SimulatedAdNetworkConfig config;
  config.bannerRefresh = 30.0;
  Make(config);
  Init();
  net->CreateBanner("b", 10.0);
  // The wish to be visible is kept until the load arrives, so the banner appears at 11.0 without a
  // second call.
  net->SetBannerVisible("b", true);
  EXPECT_TRUE(net->VisibleBanners().empty()) << "nothing to show before it loaded";
  net->Advance(11.0);
  EXPECT_EQ(net->VisibleBanners(), std::vector<std::string>{"b"});
  net->SetBannerVisible("b", false);
  EXPECT_TRUE(net->VisibleBanners().empty());
  events.clear();
  // The banner has loaded by 11.0, so its 30 s run out at 41.0 and 40.9 must stay quiet. It is
  // hidden all this time, yet the refresh still comes.
  net->Advance(40.9);
  EXPECT_TRUE(events.empty());
  net->Advance(41.0);  // refresh asked for
  net->Advance(42.0);  // and loaded
  EXPECT_EQ(Types(), std::vector<Type>{Type::Loaded});
}

}  // namespace
