// The smaller stand-ins: the attribution start component, the social network, the rate popup,
// and the fakes' delivery through the main-thread queue.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "sdk/AppsFlyerStarter.h"
#include "sdk/DesktopRatePopup.h"
#include "sdk/DesktopSocialSdk.h"
#include "sdk/FakeAdMediation.h"
#include "sdk/FakeAppsFlyer.h"

namespace {

TEST(AppsFlyerStarter, StartsTheSdkOnceActiveWithItsValues) {
  engine::Engine eng;
  auto flyer = std::make_shared<sdk::FakeAppsFlyer>();
  engine::SceneObject* obj = eng.CreateObject("AppsFlyerLauncher");
  // Made inactive before the component is added, so the values below are in place before it can
  // start.
  obj->SetActive(false);
  auto* starter = obj->AddComponent<sdk::AppsFlyerStarter>(flyer);
  starter->devKey = "dev";
  starter->appId = "app";
  starter->getConversionData = true;
  eng.Step(3);
  EXPECT_TRUE(flyer->Calls().empty()) << "inactive: nothing starts";
  obj->SetActive(true);
  eng.Step(3);
  // Three more frames have run, so the exact list also shows that the start is not repeated.
  ASSERT_EQ(flyer->CallNames(), (std::vector<std::string>{"SetIsDebug", "InitSdk", "StartSdk"}));
  EXPECT_EQ(flyer->Calls()[0].args, std::vector<std::string>{"False"});
  EXPECT_EQ(flyer->Calls()[1].args, (std::vector<std::string>{"dev", "app", "True"}));
  EXPECT_TRUE(starter->SdkStarted());
}

TEST(DesktopSocialSdk, InitialisesInTheNextFrame) {
  engine::Engine eng;
  sdk::DesktopSocialSdk social(eng);
  int completions = 0;
  bool initialisedInCallback = false;
  social.Init(
      [&] {
        ++completions;
        // Reads the state from inside the callback: the SDK must count as initialised before it
        // reports completion.
        initialisedInCallback = social.IsInitialized();
      },
      [](bool) {});
  // Only the first callback sets initialisedInCallback. With that flag true and a total of 1, it
  // is this second callback that does not run.
  social.Init([&] { ++completions; }, [](bool) {});
  EXPECT_FALSE(social.IsInitialized());
  eng.Step();
  EXPECT_EQ(completions, 1) << "a second request while one is pending is folded into it";
  EXPECT_TRUE(initialisedInCallback);
  social.ActivateApp();
  EXPECT_EQ(social.Activations(), 1);
}

struct RateCase {
  const char* name;
  int playTimes;
  bool ratedBefore;
  bool shown;
};

class RatePopupConditions : public ::testing::TestWithParam<RateCase> {};

TEST_P(RatePopupConditions, DecideTheAutomaticShow) {
  const RateCase& c = GetParam();
  // The argument is the number of recorded plays needed: 2 keep the popup closed and 3 open it.
  sdk::DesktopRatePopup popup(3);
  int sentStars = 0;
  popup.SetOnRatingSent([&](int stars) { sentStars = stars; });
  // The earlier rating goes through the popup itself, since Send succeeds only while it is open.
  // Ten plays then meet the play condition, so only the rating can hold the popup back.
  if (c.ratedBefore) {
    popup.ShowNow();
    ASSERT_TRUE(popup.Send(9));
    EXPECT_EQ(sentStars, 5) << "stars are kept within 1 to 5";
  }
  for (int i = 0; i < c.playTimes; ++i) popup.RecordPlayTime();
  popup.ShowIfConditionsAllow();
  EXPECT_EQ(popup.Visible(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Sdk, RatePopupConditions,
                         ::testing::Values(RateCase{"TooEarly", 2, false, false},
                                           RateCase{"Enough", 3, false, true},
                                           RateCase{"AlreadyRated", 10, true, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(DesktopRatePopup, ShowNowIgnoresTheConditionsAndDismissSendsNothing) {
  sdk::DesktopRatePopup popup;
  int sent = 0;
  popup.SetOnRatingSent([&](int) { ++sent; });
  // Nothing is open yet, so there is nothing to dismiss and the call reports false.
  EXPECT_FALSE(popup.Dismiss());
  popup.ShowNow();
  EXPECT_TRUE(popup.Visible());
  EXPECT_TRUE(popup.Dismiss());
  EXPECT_FALSE(popup.Send(4)) << "nothing to send from once it is closed";
  EXPECT_EQ(sent, 0);
}

TEST(FakeAdMediation, RaisesThroughTheMainThreadQueue) {
  engine::Engine eng;
  sdk::FakeAdMediation ads(eng);
  int loaded = 0;
  ads.Events().interstitialLoaded.Subscribe([&](const std::string&, const sdk::AdInfo&) { ++loaded; });
  ads.RaiseInterstitialLoaded();
  // The ready flag waits for the step just as the event does, so code that polls and code that
  // listens see the advert in the same frame.
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(ads.interstitialReady);
  eng.Step();
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ads.interstitialReady);
  ads.ShowInterstitial("u");
  EXPECT_FALSE(ads.interstitialReady) << "a show uses the advert up";
}

TEST(SdkSignal, UnsubscribingDuringARaiseIsSafe) {
  sdk::Signal<int> signal;
  std::vector<int> got;
  int second = 0;
  signal.Subscribe([&](int v) {
    got.push_back(v);
    // The variable is captured by reference because it gets its value only after this subscriber
    // is added. In the first raise the second subscriber is removed before its turn, so 101 never
    // arrives. The second raise removes the same number again, which must change nothing.
    signal.Unsubscribe(second);
  });
  second = signal.Subscribe([&](int v) { got.push_back(100 + v); });
  signal.Raise(1);
  signal.Raise(2);
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  EXPECT_EQ(signal.SubscriberCount(), 1u);
}

}  // namespace
