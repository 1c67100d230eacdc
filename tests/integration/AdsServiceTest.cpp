// The ads service: start-up order, the interstitial rules, the rewarded path, reloads after
// failures, muting, the reward callback, the banner, and what analytics hears.

#include <thread>

#include "IntegrationFixture.h"

namespace itest {
namespace {

using sdk::AdErrorCode::NO_FILL;

// Gives the ads tests a service that talks to a fake mediation SDK. Nothing loads, shows or closes
// by itself: a test raises the SDK's notification and then steps at least one frame, because the
// service acts on a notification in a later frame than the one it was raised in.
class AdsFixture : public IntegrationFixture {
 protected:
  // Runs to the SDK's initialisation request (2 s after the tracking answer) and answers it.
  void StartToInitialised(const nlohmann::json& settings = TestSettings()) {
    Start(settings);
    RunUntilTime(2.0);
    // ASSERT macros return from the function they stand in, so this helper has to return void, and
    // a failure here ends the helper rather than the calling test.
    ASSERT_EQ(fakes.ads->Count("InitializeSdk"), 1);
    fakes.ads->RaiseSdkInitialized();
    E().Step();
  }
  // Loads the interstitial and the rewarded advert and creates the banner, so that every
  // notification is subscribed.
  void StartFullyLoaded() {
    // The order matters. The rewarded notifications are not heard until the interstitial is ready,
    // so raising the rewarded load first would be lost and the banner would not be created.
    StartToInitialised();
    fakes.ads->RaiseInterstitialLoaded();
    E().Step(2);
    fakes.ads->RaiseRewardedLoaded();
    E().Step(2);
    ASSERT_EQ(fakes.ads->Count("CreateBanner"), 1);
  }
  // Dereferences without a check, so use it only once start-up has created the service.
  Ads::AdsService& Service() { return *AdsImpl(); }
  // Sets the game clock directly, so a request can be placed at 59.9 or 60.0 without stepping
  // through all the frames before it.
  void At(double t) { E().GetTime().SetTimeSinceStart(t); }
  // The first argument, false, asks for an interstitial rather than a rewarded advert. There is no
  // reward callback, and the return value is the service's own answer.
  bool ShowInterstitial(bool ignoreTimeout = false) {
    return Service().ShowVideo(false, "Victory", LevelInfo{}, nullptr, ignoreTimeout);
  }
  // One text per event in the order raised: kind, advert type, placement, result, and for a watch
  // event a trailing number, as in "watch interstitial Victory watched 1".
  std::vector<std::string> AdEvents;
  // Call it after start-up, since it needs the service. Events raised before the call are not
  // recorded. It adds subscribers beside the existing ones, so analytics keeps hearing the same
  // events.
  void RecordAdEvents() {
    Service().OnVideoAdsAvailable().Subscribe(
        [this](const std::string& t, const std::string& p, const std::string& r) {
          AdEvents.push_back("available " + t + " " + p + " " + r);
        });
    Service().OnVideoAdsStarted().Subscribe(
        [this](const std::string& t, const std::string& p, const std::string& r) {
          AdEvents.push_back("started " + t + " " + p + " " + r);
        });
    // The level descriptor is dropped from the text, while the last number is kept because it
    // differs by result: 1 for watched and 3 for clicked.
    Service().OnVideoAdsWatch().Subscribe(
        [this](const std::string& t, const std::string& p, const std::string& r,
               const std::optional<LevelInfo>&,
               int pr) { AdEvents.push_back("watch " + t + " " + p + " " + r + " " + std::to_string(pr)); });
  }
};

// --- start-up --------------------------------------------------------------------------------

TEST_F(AdsFixture, StartsTheSdkTwoSecondsAfterTheTrackingAnswerWithoutConsent) {
  Start();
  EXPECT_EQ(CountLines("[ADS] -> Service run"), 1);
  // Start has already run one frame, so 118 more reach frame 119, and 119 / 60 = 1.983 s is the
  // last frame before the delay ends.
  E().Step(118);  // frame 119: 1.983 s
  EXPECT_TRUE(fakes.ads->Calls().empty());
  EXPECT_EQ(CountLines("[ANALYTICS] -> Service run"), 0);

  // Starts at a value the check below rejects, so the test also fails if the analytics line is
  // never logged.
  size_t sdkCallsWhenAnalyticsStarted = 99;
  // The subscriber runs while the line is being written, so it captures the number of SDK calls at
  // that very moment. Looking after the step could not tell which of the two started first.
  E().GetLog().Subscribe([&](const std::string& text, const std::string&, engine::LogType) {
    if (text == "[ANALYTICS] -> Service run") sdkCallsWhenAnalyticsStarted = fakes.ads->Calls().size();
  });
  E().Step();  // frame 120: 2.0 s
  EXPECT_EQ(sdkCallsWhenAnalyticsStarted, 0u) << "analytics starts first";
  // Compares the whole list, so the key and the consent must both come before initialisation, and
  // an additional call would fail too.
  ASSERT_EQ(fakes.ads->CallNames(),
            (std::vector<std::string>{"SetSdkKey", "SetHasUserConsent", "InitializeSdk"}));
  EXPECT_EQ(fakes.ads->Calls()[0].args, std::vector<std::string>{"mediation-key"});
  EXPECT_EQ(fakes.ads->Calls()[1].args, std::vector<std::string>{"False"});
  EXPECT_EQ(CountLines("[ADS] -> OnSdkInitializedEvent"), 0)
      << "nothing loads before the SDK says it is ready";
}

TEST_F(AdsFixture, LoadsInterstitialThenRewardedThenBannerStrictlyInOrder) {
  StartToInitialised();
  EXPECT_EQ(CountLines("[ADS] -> OnSdkInitializedEvent"), 1);
  EXPECT_EQ(fakes.ads->Count("LoadInterstitial"), 1);
  EXPECT_EQ(fakes.ads->Calls()[fakes.ads->IndexOf("LoadInterstitial")].args,
            std::vector<std::string>{"inter-unit"});

  // While the interstitial is not ready nothing else loads and the rewarded notifications are
  // not yet heard.
  fakes.ads->RaiseRewardedLoadFailed(NO_FILL);
  // 100 frames are about 1.67 s, long enough to show that the sequence is really waiting and not
  // just a frame behind.
  E().Step(100);
  EXPECT_EQ(fakes.ads->Count("LoadRewardedAd"), 0);
  EXPECT_EQ(fakes.ads->Count("CreateBanner"), 0);
  EXPECT_EQ(Lines("[ADS] -> Rewarded Ad Load Failed").size(), 0u);

  fakes.ads->RaiseInterstitialLoaded();
  // Two frames let the service hear the notification and go on to the next load.
  E().Step(2);
  EXPECT_EQ(CountLines("[ADS] -> OnInterstitialLoadedEvent"), 1);
  EXPECT_EQ(fakes.ads->Count("LoadRewardedAd"), 1);
  EXPECT_EQ(fakes.ads->Count("CreateBanner"), 0);

  fakes.ads->RaiseRewardedLoaded();
  E().Step(2);
  EXPECT_EQ(CountLines("[ADS] -> Rewarded Ad Loaded"), 1);
  int banner = fakes.ads->IndexOf("CreateBanner");
  // A missing call gives a negative index, so this must stop the test before the index is used on
  // the next line.
  ASSERT_GE(banner, 0);
  EXPECT_EQ(fakes.ads->Calls()[banner].args, (std::vector<std::string>{"banner-unit", "BottomCenter"}));
}

// The first three fields are written into the settings. The last three are the numbers of SDK
// calls expected from them.
struct StartSwitches {
  bool inter, rewarded, banner;
  int interLoads, rewardedLoads, banners;
};

class StartUpLoads : public AdsFixture, public ::testing::WithParamInterface<StartSwitches> {};

TEST_P(StartUpLoads, FollowTheSettings) {
  const StartSwitches& c = GetParam();
  nlohmann::json s = TestSettings();
  s["loadInterstitialOnStart"] = c.inter;
  s["loadRewardedOnStart"] = c.rewarded;
  s["createBannerOnStart"] = c.banner;
  // With both adverts reported ready from the outset, the start-up sequence passes its waits
  // without any load notification, so the counts depend on the switches alone.
  fakes.ads->interstitialReady = true;
  fakes.ads->rewardedReady = true;
  StartToInitialised(s);
  E().Step(5);
  EXPECT_EQ(fakes.ads->Count("LoadInterstitial"), c.interLoads);
  EXPECT_EQ(fakes.ads->Count("LoadRewardedAd"), c.rewardedLoads);
  EXPECT_EQ(fakes.ads->Count("CreateBanner"), c.banners);
}

// The mixed rows show that a step that is switched off does not block later ones: the rewarded
// advert loads without an interstitial, and the banner is created without either.
INSTANTIATE_TEST_SUITE_P(Ads, StartUpLoads,
                         ::testing::Values(StartSwitches{true, true, true, 1, 1, 1},
                                           StartSwitches{false, false, false, 0, 0, 0},
                                           StartSwitches{false, true, false, 0, 1, 0},
                                           StartSwitches{true, false, true, 1, 0, 1},
                                           StartSwitches{false, false, true, 0, 0, 1}));

// --- interstitial rules ----------------------------------------------------------------------

TEST_F(AdsFixture, FirstInterstitialWaitsForSixtySecondsOfGameTime) {
  StartFullyLoaded();
  RecordAdEvents();
  // The advert is ready, so the refusal below can only come from the timing rules.
  fakes.ads->interstitialReady = true;
  At(59.9);
  fakes.ads->ClearCalls();
  EXPECT_FALSE(ShowInterstitial());
  // Nothing has been displayed yet, so the interval rule passes with TimeOut: True. The one False
  // among the conditions that must hold is First Interstitial, because 59.9 is below 60.
  EXPECT_EQ(LastLine("[ADS] -> Fail"),
            "[ADS] -> Fail: INTERSTITIAL CAN'T BE SHOWN: \nTimeOut: True \nIgnore timeout: False \nTimeout "
            "<= 0 : True \n"
            "Ad Show: True \nFirst Interstitial: False");
  EXPECT_TRUE(AdEvents.empty()) << "a refusal by the rules raises no ad event";
  EXPECT_EQ(fakes.ads->Count("ShowInterstitial"), 0);

  // The limit itself counts as reached: exactly 60.0 is allowed.
  At(60.0);
  EXPECT_TRUE(ShowInterstitial());
  EXPECT_EQ(fakes.ads->Count("ShowInterstitial"), 1);
  EXPECT_EQ(AdEvents, (std::vector<std::string>{"available interstitial Victory success",
                                                "started interstitial Victory start"}));
  // The interval clock is set by the successful request itself, as no displayed notification has
  // been raised here.
  EXPECT_FLOAT_EQ(Service().LastInterstitialTime(), 60.0f);
}

// One request made after a display at 100 s, with the expected answer and, for a refusal, the
// values its message must list.
struct IntervalCase {
  const char* name;
  double at;  // request time; the last interstitial was displayed at 100
  bool ignoreTimeout;
  bool adShow;  // AdShowFunc's answer
  bool shown;
  // Left empty for a request that is shown, since no refusal is logged then and the field is not
  // read.
  const char* pieces;  // the refusal's values in order: TimeOut, Ignore, <=0, Ad Show, First
};

class InterstitialInterval : public AdsFixture, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(InterstitialInterval, AfterADisplayTheIntervalHolds) {
  const IntervalCase& c = GetParam();
  StartFullyLoaded();
  At(100.0);
  fakes.ads->RaiseInterstitialDisplayed();
  E().Step();
  // The step after the notification moves the clock on by a frame of about 0.017 s, so the
  // recorded time may lie slightly above 100.
  ASSERT_NEAR(Service().LastInterstitialTime(), 100.0f, 0.05f);
  Service().SetAdShowFunc([&] { return c.adShow; });
  fakes.ads->interstitialReady = true;
  // Has to come after the step above, which the display notification needed, so that the request
  // is made at exactly the row's time.
  At(c.at);
  // Empties the captured log so that the line read below belongs to this request.
  E().GetLog().ClearCaptured();
  EXPECT_EQ(ShowInterstitial(c.ignoreTimeout), c.shown);
  if (!c.shown) {
    std::vector<std::string> v;
    std::string line = LastLine("[ADS] -> Fail: INTERSTITIAL CAN'T BE SHOWN");
    // The search is case-sensitive, so "TimeOut: " does not match inside "Ignore timeout: ". The
    // keys are listed in the order the row's text expects.
    for (const char* key :
         {"TimeOut: ", "Ignore timeout: ", "Timeout <= 0 : ", "Ad Show: ", "First Interstitial: "}) {
      size_t at = line.find(key);
      ASSERT_NE(at, std::string::npos) << line;
      // Each value is True or False, so its first letter gives its length: 4 characters after a
      // 'T', otherwise 5.
      v.push_back(
          line.substr(at + std::string(key).size(), line[at + std::string(key).size()] == 'T' ? 4 : 5));
    }
    std::string joined;
    for (auto& s : v) joined += (joined.empty() ? "" : " ") + s;
    EXPECT_EQ(joined, c.pieces);
  }
}

// With the display at 100, a request at 159.5 comes 59.5 s later and is refused, while 160.2 is
// past the 60 s interval even with the frame added to the recorded time. At 130 the interval has
// not passed, and ignoring it helps only while the AdShow predicate agrees. At 200 that predicate
// refuses alone.
INSTANTIATE_TEST_SUITE_P(Ads, InterstitialInterval,
                         ::testing::Values(IntervalCase{"TooSoon", 159.5, false, true, false,
                                                        "False False False True True"},
                                           IntervalCase{"IntervalOver", 160.2, false, true, true, ""},
                                           IntervalCase{"IgnoreTimeout", 130.0, true, true, true, ""},
                                           IntervalCase{"IgnoreTimeoutDoesNotOverrideAdShow", 130.0, true,
                                                        false, false, "False True False False True"},
                                           IntervalCase{"AdShowVetoes", 200.0, false, false, false,
                                                        "True False False False True"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AdsFixture, IgnoreTimeoutDoesNotOverrideTheFirstDelay) {
  StartFullyLoaded();
  fakes.ads->interstitialReady = true;
  // Counts the predicate's calls. It answers true, so the refusal cannot come from it.
  int asked = 0;
  Service().SetAdShowFunc([&] {
    ++asked;
    return true;
  });
  // 30 s is below the 60 s first delay, and the request still asks to ignore the timeout.
  At(30.0);
  EXPECT_FALSE(ShowInterstitial(true));
  EXPECT_NE(LastLine("[ADS] -> Fail").find("First Interstitial: False"), std::string::npos);
  EXPECT_EQ(asked, 1) << "asked once, for the message only: the first two rules already failed";
}

TEST_F(AdsFixture, AllowedButNotLoaded) {
  StartFullyLoaded();
  RecordAdEvents();
  int notReady = 0;
  Service().SetOnAdNotReady([&] { ++notReady; });
  fakes.ads->interstitialReady = false;
  // 70 s is past the first delay, so the rules agree and the request gets as far as the readiness
  // check. Unlike a refusal by the rules, this failure raises an ad event and calls the not-ready
  // callback.
  At(70.0);
  EXPECT_FALSE(ShowInterstitial());
  EXPECT_EQ(notReady, 1);
  EXPECT_EQ(LastLine("[ADS] -> Fail"), "[ADS] -> Fail: INTERSTITIAL IS NOT READY");
  EXPECT_EQ(AdEvents, std::vector<std::string>{"available interstitial Victory not_available"});
}

TEST_F(AdsFixture, NoAdsPredicateSuppressesInterstitialsAndBannerButNotRewarded) {
  StartFullyLoaded();
  RecordAdEvents();
  Service().SetNoAdFunc([] { return true; });
  fakes.ads->interstitialReady = true;
  fakes.ads->rewardedReady = true;
  fakes.ads->ClearCalls();
  // Past the first delay, so the timing rules do not get in the way and the no-ads predicate
  // decides.
  At(75.0);
  EXPECT_TRUE(ShowInterstitial()) << "true although nothing is shown";
  EXPECT_EQ(LastLine("[ADS] -> Fail"), "[ADS] -> Fail: NO AD");
  EXPECT_FLOAT_EQ(Service().LastInterstitialTime(), 75.0f) << "the interval restarts";
  EXPECT_TRUE(AdEvents.empty());
  Service().ShowBanner();
  EXPECT_EQ(CountLines("[ADS] -> Show Banner"), 0);
  EXPECT_TRUE(Service().ShowVideo(true, "Take the ball", LevelInfo{}, nullptr, false));
  // The list holds the rewarded request's calls alone: under the predicate the interstitial and
  // the banner do not reach the SDK, not even to ask whether an advert is ready.
  EXPECT_EQ(fakes.ads->CallNames(),
            (std::vector<std::string>{"IsRewardedAdReady", "SetMuted", "ShowRewardedAd"}));
}

// --- rewarded --------------------------------------------------------------------------------

struct RewardedCase {
  // One rewarded request: whether the advert is loaded, the network state, and whether the service
  // should show it.
  const char* name;
  bool ready;
  engine::Reachability network;
  bool shown;
};

class RewardedRequest : public AdsFixture, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedRequest, NeedsALoadedAdvertAndAConnection) {
  const RewardedCase& c = GetParam();
  // Set before start-up so that the connection state is already in place when the service is
  // asked.
  fakes.reachability->status = c.network;
  StartFullyLoaded();
  RecordAdEvents();
  int notReady = 0;
  Service().SetOnAdNotReady([&] { ++notReady; });
  fakes.ads->rewardedReady = c.ready;
  fakes.ads->ClearCalls();
  // The clock stands at little more than 2 s, so a success here also shows that the 60 s first
  // delay does not apply to rewarded adverts.
  EXPECT_EQ(Service().ShowVideo(true, "Take the ball", LevelInfo{}, nullptr, false), c.shown);
  // The attempt is logged whatever the outcome, with the type and placement of the request.
  EXPECT_EQ(LastLine("[ADS] -> Try show video ad"),
            "[ADS] -> Try show video ad: placement:Take the ball | rewarded: True");
  if (c.shown) {
    EXPECT_EQ(AdEvents, (std::vector<std::string>{"available rewarded Take the ball success",
                                                  "started rewarded Take the ball start"}));
    EXPECT_EQ(fakes.ads->Count("ShowRewardedAd"), 1);
    EXPECT_EQ(notReady, 0);
  } else {
    // Being offline is reported just like an advert that is not loaded: the same event, the same
    // log line and the same callback.
    EXPECT_EQ(AdEvents, std::vector<std::string>{"available rewarded Take the ball not_available"});
    EXPECT_EQ(LastLine("[ADS] -> Fail"), "[ADS] -> Fail: REWARDED IS NOT READY");
    EXPECT_EQ(fakes.ads->Count("ShowRewardedAd"), 0);
    EXPECT_EQ(notReady, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ads, RewardedRequest,
    ::testing::Values(
        RewardedCase{"ReadyOnline", true, engine::Reachability::ReachableViaLocalAreaNetwork, true},
        RewardedCase{"ReadyOffline", true, engine::Reachability::NotReachable, false},
        RewardedCase{"NotReadyOnline", false, engine::Reachability::ReachableViaLocalAreaNetwork, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AdsFixture, RewardCallbackRunsOnceOnTheMainThread) {
  StartFullyLoaded();
  fakes.ads->rewardedReady = true;
  int calls = 0;
  // A default-constructed id stands for no thread, so it cannot equal the test's own id if the
  // callback never runs.
  std::thread::id ranOn;
  ASSERT_TRUE(Service().ShowVideo(
      true, "Take the ball", LevelInfo{},
      [&] {
        ++calls;
        ranOn = std::this_thread::get_id();
      },
      false));
  // The SDK reports the reward from a thread of its own; the service hears it in the next frame.
  std::thread sdkThread([&] { fakes.ads->RaiseRewardedReceivedReward(); });
  // Joining first makes sure the notification has been raised in full, and that reading the
  // counter afterwards does not race with the other thread.
  sdkThread.join();
  EXPECT_EQ(calls, 0) << "never inside the SDK's thread";
  E().Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // Closing follows the reward in a normal viewing and must not pay it out a second time.
  fakes.ads->RaiseRewardedHidden();
  E().Step(3);
  EXPECT_EQ(calls, 1);

  // A skipped advert: closed without a reward.
  fakes.ads->rewardedReady = true;
  int skipped = 0;
  ASSERT_TRUE(Service().ShowVideo(
      true, "Take the ball", LevelInfo{}, [&] { ++skipped; }, false));
  // Only the close is raised, without a reward before it, so the new callback has to stay silent.
  fakes.ads->RaiseRewardedHidden();
  E().Step(3);
  EXPECT_EQ(skipped, 0);
}

// --- reloads ---------------------------------------------------------------------------------

struct RetryCase {
  // One kind of advert whose load fails: how to raise the failure, the line it logs, the SDK call
  // that retries it and the name of the scheduled method.
  const char* name;
  std::function<void(sdk::FakeAdMediation&)> fail;
  const char* line;
  const char* loadCall;
  // Pending invokes are looked up by this text, so it must match the service's own name to the
  // letter. For the banner that is "CreteBanner", although the SDK call is "CreateBanner".
  const char* method;
};

class LoadFailureRetry : public AdsFixture, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(LoadFailureRetry, EveryThreeSecondsOnePendingAtATime) {
  const RetryCase& c = GetParam();
  StartFullyLoaded();
  std::vector<int64_t> loads;
  // Each round fails the load that the previous round's retry started, so four rounds show that
  // retrying goes on and keeps the same delay.
  for (int round = 0; round < 4; ++round) {
    c.fail(*fakes.ads);
    // Taken before any step, so the load call that ends the loop below is this round's retry.
    int before = fakes.ads->Count(c.loadCall);
    int64_t failedAt = -1;
    // The bound of 400 frames is over twice the expected 180, so a retry that never comes ends in
    // a failed assertion instead of an endless loop.
    for (int f = 0; f < 400 && fakes.ads->Count(c.loadCall) == before; ++f) {
      E().Step();
      // The log is not cleared between rounds, so the count reaching round + 1 marks the frame in
      // which this round's failure was heard. The wait is measured from there, not from the raise.
      if (failedAt < 0 && CountLines(c.line) == round + 1) failedAt = E().GetTime().FrameCount();
      ASSERT_LE(E().Sequences().PendingInvokeCount(Service(), c.method), 1) << "never more than one pending";
    }
    ASSERT_EQ(fakes.ads->Count(c.loadCall), before + 1);
    int64_t waited = E().GetTime().FrameCount() - failedAt;
    // 3 s at 60 frames per second are 180 frames, and one more is allowed for the frame in which
    // the timer is noticed.
    EXPECT_GE(waited, 180);
    EXPECT_LE(waited, 181);
  }
  EXPECT_EQ(E().Sequences().PendingInvokeCount(Service(), c.method), 0);
}

// The number in each line is the SDK's error code as passed in: NO_FILL is written as 204, and the
// rewarded row passes a plain -1009.
INSTANTIATE_TEST_SUITE_P(
    Ads, LoadFailureRetry,
    ::testing::Values(
        RetryCase{"Interstitial", [](sdk::FakeAdMediation& a) { a.RaiseInterstitialLoadFailed(NO_FILL); },
                  "[ADS] -> Interstitial Ad Load Failed: 204", "LoadInterstitial", "LoadInterstitial"},
        RetryCase{"Rewarded", [](sdk::FakeAdMediation& a) { a.RaiseRewardedLoadFailed(-1009); },
                  "[ADS] -> Rewarded Ad Load Failed: -1009", "LoadRewardedAd", "LoadRewardedAd"},
        RetryCase{"Banner", [](sdk::FakeAdMediation& a) { a.RaiseBannerLoadFailed(NO_FILL); },
                  "[ADS] -> Banner Ad Load Failed: 204", "CreateBanner", "CreteBanner"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AdsFixture, FailureToDisplayReloadsAtOnce) {
  StartFullyLoaded();
  fakes.ads->ClearCalls();
  fakes.ads->RaiseInterstitialDisplayFailed(sdk::AdErrorCode::AD_NOT_READY);
  fakes.ads->RaiseRewardedDisplayFailed(sdk::AdErrorCode::AD_NOT_READY);
  // One frame is enough for both reloads, so a failure to display does not go through the 3 s
  // delay of a failed load.
  E().Step();
  EXPECT_EQ(CountLines("[ADS] -> OnInterstitialAdFailedToDisplayEvent"), 1);
  EXPECT_EQ(fakes.ads->CallNames(), (std::vector<std::string>{"LoadInterstitial", "LoadRewardedAd"}));
}

// --- notifications: muting, reports, the interval clock --------------------------------------

struct NotificationCase {
  // One SDK notification and everything it should cause: log line, ad event, reload and unmuting.
  const char* name;
  std::function<void(sdk::FakeAdMediation&)> raise;
  const char* line;    // logged line, or "" for none
  const char* report;  // ad event raised, or ""
  const char* reload;  // load call made, or ""
  bool unmutes;
};

class Notification : public AdsFixture, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(Notification, HasItsEffects) {
  const NotificationCase& c = GetParam();
  StartFullyLoaded();
  RecordAdEvents();
  // Keeps every value given to the game's mute callback, so repeated calls would show as well.
  std::vector<bool> mutes;
  Service().SetOnMuteGame([&](bool m) { mutes.push_back(m); });
  // Past the first delay, and well below the 400 used later, so the last check can tell the
  // notification's time from the request's.
  At(300.0);
  // The stored placement comes from the latest request, shown or not.
  Service().ShowVideo(false, "Victory", LevelInfo{}, nullptr, false);
  AdEvents.clear();
  fakes.ads->ClearCalls();
  mutes.clear();
  E().GetLog().ClearCaptured();
  At(400.0);
  c.raise(*fakes.ads);
  E().Step();
  // An empty text skips the check; it does not assert that nothing was logged.
  if (*c.line) {
    EXPECT_EQ(CountLines(c.line), 1);
  }
  if (*c.report) {
    EXPECT_EQ(AdEvents, std::vector<std::string>{c.report});
  } else {
    EXPECT_TRUE(AdEvents.empty());
  }
  // Built in the order the service must follow: the reload first, then the unmuting. Comparing the
  // full list also rules out a second reload.
  std::vector<std::string> expectedCalls;
  if (*c.reload) expectedCalls.push_back(c.reload);
  if (c.unmutes) expectedCalls.push_back("SetMuted");
  EXPECT_EQ(fakes.ads->CallNames(), expectedCalls);
  if (c.unmutes) {
    EXPECT_EQ(fakes.ads->Calls().back().args, std::vector<std::string>{"False"});
    EXPECT_EQ(mutes, std::vector<bool>{false});
  } else {
    EXPECT_TRUE(mutes.empty());
  }
  // The step adds a frame to the 400 set above, hence at least and not equal.
  EXPECT_GE(Service().LastInterstitialTime(), 400.0f) << "every full-screen event restarts the interval";
}

// The rewarded rows report "Victory" although an interstitial was requested, because both kinds
// share the stored placement. A click on an interstitial reloads it, while a click on a rewarded
// advert only reports and unmutes, leaving the reload to its close.
INSTANTIATE_TEST_SUITE_P(
    Ads, Notification,
    ::testing::Values(
        NotificationCase{"InterstitialDisplayed",
                         [](sdk::FakeAdMediation& a) { a.RaiseInterstitialDisplayed(); },
                         "[ADS] -> OnInterstitialDisplayedEvent", "", "", false},
        NotificationCase{"InterstitialHidden", [](sdk::FakeAdMediation& a) { a.RaiseInterstitialHidden(); },
                         "[ADS] -> OnInterstitialHiddenEvent", "watch interstitial Victory watched 1",
                         "LoadInterstitial", true},
        NotificationCase{"InterstitialClicked", [](sdk::FakeAdMediation& a) { a.RaiseInterstitialClicked(); },
                         "[ADS] -> OnInterstitialClickEvent", "watch interstitial Victory clicked 3",
                         "LoadInterstitial", true},
        NotificationCase{"RewardedDisplayed", [](sdk::FakeAdMediation& a) { a.RaiseRewardedDisplayed(); }, "",
                         "", "", false},
        NotificationCase{"RewardedHidden", [](sdk::FakeAdMediation& a) { a.RaiseRewardedHidden(); }, "",
                         "watch rewarded Victory watched 1", "LoadRewardedAd", true},
        NotificationCase{"RewardedClicked", [](sdk::FakeAdMediation& a) { a.RaiseRewardedClicked(); }, "",
                         "watch rewarded Victory clicked 3", "", true},
        NotificationCase{"RewardReceived", [](sdk::FakeAdMediation& a) { a.RaiseRewardedReceivedReward(); },
                         "", "", "", false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AdsFixture, MutesBeforeShowingAFullScreenAdvert) {
  StartFullyLoaded();
  std::vector<bool> mutes;
  Service().SetOnMuteGame([&](bool m) { mutes.push_back(m); });
  fakes.ads->interstitialReady = true;
  fakes.ads->ClearCalls();
  At(80.0);
  ASSERT_TRUE(ShowInterstitial());
  // Sound goes off after the ready check and before the show call, so a request that fails the
  // check does not leave the game muted.
  EXPECT_EQ(fakes.ads->CallNames(),
            (std::vector<std::string>{"IsInterstitialReady", "SetMuted", "ShowInterstitial"}));
  EXPECT_EQ(fakes.ads->Calls()[1].args, std::vector<std::string>{"True"});
  EXPECT_EQ(mutes, std::vector<bool>{true});
  EXPECT_TRUE(fakes.ads->Muted());
  fakes.ads->RaiseInterstitialHidden();
  E().Step();
  // The full history shows exactly one mute and one unmute over the life of the advert.
  EXPECT_EQ(mutes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(fakes.ads->Muted());
}

TEST_F(AdsFixture, OtherSubscribersToTheAdEventsDoNotDisplaceAnalytics) {
  StartFullyLoaded();
  fakes.ads->interstitialReady = true;
  // Analytics subscribed at start-up, so it hears each event before this later subscriber.
  std::vector<size_t> reportsSeen;
  // Notes how many reports had reached the SDK when this subscriber was called. A 1 means that
  // analytics had already handled the same event; a 0 would mean it came later.
  Service().OnVideoAdsAvailable().Subscribe([&](const std::string&, const std::string&, const std::string&) {
    reportsSeen.push_back(fakes.appMetrica->CallsNamed("ReportEvent").size());
  });
  RecordAdEvents();
  // Clears the start-up reports so that the count seen by the subscriber starts from zero.
  fakes.appMetrica->Clear();
  At(70.0);
  ASSERT_TRUE(ShowInterstitial());
  EXPECT_EQ(AdEvents, (std::vector<std::string>{"available interstitial Victory success",
                                                "started interstitial Victory start"}));
  EXPECT_EQ(reportsSeen, std::vector<size_t>{1});
  std::vector<std::string> reported;
  for (const auto& c : fakes.appMetrica->CallsNamed("ReportEvent")) reported.push_back(c.args[0]);
  EXPECT_EQ(reported, (std::vector<std::string>{"video_ads_available", "video_ads_started"}));
}

TEST_F(AdsFixture, ClickThenCloseReachesAnalyticsAsOneClickedReport) {
  StartFullyLoaded();
  fakes.ads->rewardedReady = true;
  ASSERT_TRUE(Service().ShowVideo(true, "Take the ball", LevelInfo{}, nullptr, false));
  fakes.appMetrica->Clear();
  // The click and the close each raise a watch event, clicked with 3 and watched with 1. The steps
  // below check that analytics merges the two.
  fakes.ads->RaiseRewardedClicked();
  E().Step(10);
  fakes.ads->RaiseRewardedHidden();
  // The watch report is held back for a while so that a later event can join it, and 1.5 s is
  // enough for it to go out.
  RunSeconds(1.5);
  auto sent = Lines("[ANALYTICS] -> sent VideoAdsWatch");
  ASSERT_EQ(sent.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test that
  // leaves the rest of the line open.
  EXPECT_EQ(
      sent[0].rfind(
          "[ANALYTICS] -> sent VideoAdsWatch - ad_type: rewarded, placement: Take the ball, result: clicked,",
          0),
      0u)
      << sent[0];
  int watchEvents = 0;
  // Counts at the SDK as well, since the log line alone does not prove that a single event was
  // delivered.
  for (const auto& c : fakes.appMetrica->CallsNamed("ReportEvent"))
    if (c.args[0] == "video_ads_watch") ++watchEvents;
  EXPECT_EQ(watchEvents, 1);
}

// --- banner ----------------------------------------------------------------------------------

TEST_F(AdsFixture, EveryBannerLoadSchedulesAShowThatReportsWatched) {
  StartFullyLoaded();
  fakes.appMetrica->Clear();
  fakes.ads->ClearCalls();
  fakes.ads->RaiseBannerLoaded();
  E().Step();
  // Taken after the step in which the load is heard, as the delay runs from there.
  int64_t loadedAt = E().GetTime().FrameCount();
  fakes.ads->RaiseBannerLoaded();  // a refresh
  E().Step();
  while (fakes.ads->Count("ShowBanner") == 0 && E().GetTime().FrameCount() < loadedAt + 1300) E().Step();
  int64_t waited = E().GetTime().FrameCount() - loadedAt;
  EXPECT_GE(waited, 1200) << "autoShowBannerDelay: 20 s";
  EXPECT_LE(waited, 1201);
  // The refresh was heard one frame later, so its own show is not due yet when the loop stops at
  // the first one.
  EXPECT_EQ(CountLines("[ADS] -> Show Banner"), 1);
  EXPECT_EQ(fakes.ads->Calls().back().args, std::vector<std::string>{"banner-unit"});
  auto events = fakes.appMetrica->CallsNamed("ReportEvent");
  ASSERT_EQ(events.size(), 1u) << "the banner report goes out at once";
  EXPECT_EQ(events[0].args[0], "video_ads_watch");
  sdk::EventParams expected{{"ab_group", std::string()}};
  // An empty level descriptor goes through the same helper as real ones, so the expected level
  // entries follow its rules without being spelled out here.
  LevelInfo::ParseAndAddLevelInfo(LevelInfo{}, expected);
  expected.Add("ad_type", std::string("banner"));
  expected.Add("placement", std::string("game"));
  expected.Add("result", std::string("watched"));
  expected.Add("connection", true);
  EXPECT_EQ(events[0].params, expected);
  E().Step(5);
  EXPECT_EQ(fakes.ads->Count("ShowBanner"), 2) << "the second load's show";
}

TEST_F(AdsFixture, BannerIsNotShownByItselfWhenAutoShowIsOff) {
  nlohmann::json s = TestSettings();
  s["autoShowBannerOnStart"] = false;
  StartToInitialised(s);
  // Repeats the loading steps by hand because the shared helper takes no settings.
  fakes.ads->RaiseInterstitialLoaded();
  E().Step(2);
  fakes.ads->RaiseRewardedLoaded();
  E().Step(2);
  fakes.ads->RaiseBannerLoaded();
  // 25 s is past the 20 s delay, so a scheduled show would have happened by now.
  RunSeconds(25);
  EXPECT_EQ(fakes.ads->Count("ShowBanner"), 0);
  // Hiding reaches the SDK even though the banner was never shown.
  Service().HideBanner();
  EXPECT_EQ(CountLines("[ADS] -> Hide Banner"), 1);
  EXPECT_EQ(fakes.ads->Calls().back().name, "HideBanner");
}

}  // namespace
}  // namespace itest
