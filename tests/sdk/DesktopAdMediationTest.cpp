// Desktop ad mediation: notifications reach the main thread a frame later, never inside the
// call, and everything lands in ads.jsonl in order.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "sdk/DesktopAdMediation.h"

#include "SdkTestSupport.h"

namespace {

// Steps an engine by hand to pin down when the simulated network's answers arrive. A request such
// as a load only starts a delay; once that is over the answer is posted, and a following frame
// runs the handlers, which append to one list. The tests compare that list, or the records in
// ads.jsonl, after a known number of frames at 1/60 s. Handlers are subscribed before the SDK is
// initialised, so the first notification is heard too.
class DesktopAds : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineConfig c;
    c.dataDir = dir.Str();
    eng = std::make_unique<engine::Engine>(c);
    sdk::SimulatedAdNetworkConfig net;
    net.loadDelay = 1.0;
    net.initDelay = 0.25;
    ads = sdk::DesktopAdMediation::Create(*eng, net);
    auto& ev = ads->Events();
    ev.sdkInitialized.Subscribe([this](const sdk::SdkConfiguration&) { heard.push_back("initialised"); });
    ev.interstitialLoaded.Subscribe(
        [this](const std::string& id, const sdk::AdInfo&) { heard.push_back("loaded " + id); });
    ev.interstitialDisplayed.Subscribe(
        [this](const std::string&, const sdk::AdInfo&) { heard.push_back("displayed"); });
    ev.interstitialHidden.Subscribe(
        [this](const std::string&, const sdk::AdInfo&) { heard.push_back("hidden"); });
    ev.rewardedDisplayFailed.Subscribe(
        [this](const std::string&, const sdk::ErrorInfo& e, const sdk::AdInfo&) {
          heard.push_back("display failed " + std::to_string(e.code));
        });
  }
  // Gives up after maxFrames without failing, so the caller's next expectation has to notice what
  // is missing. The default of 600 frames is 10 s, well over the 1 s load delay.
  void StepUntilHeard(size_t n, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && heard.size() < n; ++i) eng->Step();
  }

  // Declared first and so destroyed last, after the engine that writes into it.
  sdktest::TempDir dir;
  std::unique_ptr<engine::Engine> eng;
  std::shared_ptr<sdk::DesktopAdMediation> ads;
  std::vector<std::string> heard;
};

TEST_F(DesktopAds, NotificationsComeOnTheMainThreadAFrameLater) {
  eng->Step();
  ads->InitializeSdk();
  EXPECT_TRUE(heard.empty()) << "never inside the call";
  eng->Step(14);  // 0.233 s after the request
  EXPECT_TRUE(heard.empty());
  // Due at 0.25 s; the pump posts it at the end of that frame and the next frame delivers it.
  StepUntilHeard(1, 3);
  EXPECT_EQ(heard, std::vector<std::string>{"initialised"});
  // One frame before the request, 15 to reach 0.25 s, and one more for delivery make 17.
  EXPECT_GE(eng->GetTime().FrameCount(), 17);

  ads->LoadInterstitial("inter");
  EXPECT_FALSE(ads->IsInterstitialReady("inter"));
  StepUntilHeard(2);
  EXPECT_EQ(heard.back(), "loaded inter");
  EXPECT_TRUE(ads->IsInterstitialReady("inter"));

  ads->ShowInterstitial("inter");
  EXPECT_EQ(heard.size(), 2u) << "never inside the call";
  // The state changes at once; only the notification waits for the next frame.
  EXPECT_TRUE(ads->OnScreen().has_value());
  eng->Step();
  EXPECT_EQ(heard.back(), "displayed");
  ASSERT_TRUE(ads->CloseAd());
  eng->Step();
  EXPECT_EQ(heard.back(), "hidden");

  // This unit was never loaded, so the show must fail, and that too is reported a frame later.
  ads->ShowRewardedAd("rewarded");
  eng->Step();
  EXPECT_EQ(heard.back(), "display failed " + std::to_string(sdk::AdErrorCode::AD_NOT_READY));
}

TEST_F(DesktopAds, RecordsCallsAndNotificationsInOrder) {
  eng->Step();
  ads->SetSdkKey("key");
  ads->SetHasUserConsent(false);
  ads->InitializeSdk();
  // Waits for the initialised notification, so that its line surely precedes CreateBanner.
  StepUntilHeard(1);
  ads->CreateBanner("banner", sdk::BannerPosition::BottomCenter);
  ads->SetMuted(true);
  // Two seconds, enough for the banner's 1 s load.
  eng->Step(120);
  auto lines = sdktest::ReadJsonLines(dir.Path() / "ads/ads.jsonl");
  std::vector<std::string> names;
  for (const auto& l : lines)
    names.push_back(l["kind"].get<std::string>() + " " + l["name"].get<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"call SetSdkKey", "call SetHasUserConsent", "call InitializeSdk",
                                             "notification OnSdkInitializedEvent", "call CreateBanner",
                                             "call SetMuted", "notification OnBannerAdLoadedEvent"}));
  EXPECT_TRUE(ads->Muted());
  EXPECT_TRUE(ads->VisibleBanners().empty()) << "created hidden";
  ads->ShowBanner("banner");
  EXPECT_EQ(ads->VisibleBanners(), std::vector<std::string>{"banner"});
}

TEST_F(DesktopAds, TheNetworkKeepsNoHoldOnAnSdkThatIsGone) {
  eng->Step();
  ads->InitializeSdk();
  ads.reset();  // the pump and the queued notifications hold it weakly
  // One second is well past the 0.25 s initialisation; a strong hold would let "initialised"
  // through.
  eng->Step(60);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
