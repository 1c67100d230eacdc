// The test-advert overlay: what it shows for the advert on screen and the banner, and its
// two controls, driven through the UI module headless.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "sdk/AdOverlay.h"
#include "sdk/DesktopAdMediation.h"

namespace {

// Runs the overlay against the simulated ad network without a window: each test asks for an advert
// or banner, steps the engine and reads the panel, strip and texts the overlay has built. Buttons
// are pressed through the UI module, and what the ad events report is gathered in one list. SetUp
// subscribes before it initialises the SDK, then steps a few frames because notifications arrive
// in a later one. The delays are zero, so a few frames also suffice to make an advert ready.
class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = std::make_unique<engine::Engine>();
    ui = eng->AddModule(std::make_unique<engine::UiSystem>(*eng));
    sdk::SimulatedAdNetworkConfig config;
    config.loadDelay = 0.0;
    config.initDelay = 0.0;
    config.adDuration = 5.0;
    ads = sdk::DesktopAdMediation::Create(*eng, config);
    overlay = sdk::AdOverlay::Install(*eng, ads);
    auto& ev = ads->Events();
    ev.interstitialClicked.Subscribe(
        [this](const std::string&, const sdk::AdInfo&) { heard.push_back("clicked"); });
    ev.interstitialHidden.Subscribe(
        [this](const std::string&, const sdk::AdInfo&) { heard.push_back("hidden"); });
    ev.rewardedReceivedReward.Subscribe(
        [this](const std::string&, const sdk::Reward&, const sdk::AdInfo&) { heard.push_back("reward"); });
    ads->InitializeSdk();
    eng->Step(3);
  }
  void Ready(sdk::AdFormat format) {
    if (format == sdk::AdFormat::Rewarded)
      ads->LoadRewardedAd("r");
    else
      ads->LoadInterstitial("i");
    eng->Step(3);
  }
  // Needs an advert on screen, since AdPanel() is null without one; a panel lacking the title
  // gives an empty string.
  std::string Title() {
    auto* title = overlay->AdPanel()->FindChild("Backdrop/Title");
    return title ? title->GetComponent<engine::TextLabel>()->Text() : std::string();
  }

  std::unique_ptr<engine::Engine> eng;
  engine::UiSystem* ui = nullptr;
  std::shared_ptr<sdk::DesktopAdMediation> ads;
  sdk::AdOverlay* overlay = nullptr;
  std::vector<std::string> heard;
};

TEST_F(Overlay, ShowsTheAdvertWithItsCountdownAndControls) {
  Ready(sdk::AdFormat::Interstitial);
  EXPECT_EQ(overlay->AdPanel(), nullptr);
  ads->ShowInterstitial("i");
  eng->Step();
  ASSERT_NE(overlay->AdPanel(), nullptr);
  EXPECT_EQ(Title(), "TEST AD");
  EXPECT_EQ(overlay->CountdownText(), "Ends in 5 s");
  eng->Step(60);
  // The countdown rounds up: after 61 frames about 3.98 s remain, shown as 4.
  EXPECT_EQ(overlay->CountdownText(), "Ends in 4 s");

  ASSERT_TRUE(ui->Click(*overlay->ClickButton()));
  eng->Step();
  EXPECT_EQ(heard, std::vector<std::string>{"clicked"});
  EXPECT_NE(overlay->AdPanel(), nullptr) << "a click leaves the advert up";

  ASSERT_TRUE(ui->Click(*overlay->CloseButton()));
  eng->Step(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"clicked", "hidden"}));
  EXPECT_EQ(overlay->AdPanel(), nullptr);
  // Looks by name too, so that a panel the overlay has let go of but left in the scene is caught.
  EXPECT_EQ(eng->FindObject(sdk::AdOverlay::AD_PANEL_NAME), nullptr);
}

TEST_F(Overlay, ARewardedAdvertWatchedToTheEndSaysSo) {
  Ready(sdk::AdFormat::Rewarded);
  ads->ShowRewardedAd("r");
  eng->Step();
  EXPECT_EQ(overlay->CountdownText(), "Reward in 5 s");
  // With the frame above this makes 303 frames, or 5.05 s, just past the 5 s duration.
  eng->Step(302);
  EXPECT_EQ(overlay->CountdownText(), "Reward earned");
  EXPECT_EQ(heard, std::vector<std::string>{"reward"});
}

TEST_F(Overlay, BannerStripFollowsShowAndHide) {
  ads->CreateBanner("b", sdk::BannerPosition::BottomCenter);
  eng->Step(3);
  EXPECT_EQ(overlay->BannerStrip(), nullptr) << "created hidden";
  ads->ShowBanner("b");
  eng->Step();
  ASSERT_NE(overlay->BannerStrip(), nullptr);
  auto* label = overlay->BannerStrip()->FindChild("Strip/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<engine::TextLabel>()->Text(), "TEST BANNER");
  ads->HideBanner("b");
  eng->Step();
  EXPECT_EQ(overlay->BannerStrip(), nullptr);
}

TEST_F(Overlay, IsRebuiltAboveEachNewScene) {
  int builds = 0;
  eng->RegisterScene(0, [&](engine::Engine&) { ++builds; });
  ads->CreateBanner("b", sdk::BannerPosition::BottomCenter);
  eng->Step(3);
  ads->ShowBanner("b");
  eng->Step();
  // Kept only for comparing addresses; after the scene load it must not be dereferenced.
  engine::SceneObject* before = overlay->BannerStrip();
  ASSERT_NE(before, nullptr);
  eng->LoadScene(0);
  eng->Step(2);
  ASSERT_GE(builds, 1);
  ASSERT_NE(overlay->BannerStrip(), nullptr);
  EXPECT_NE(overlay->BannerStrip(), before) << "a new root, created after the scene's UI";
  // Counts the strips among the roots, as a rebuild that left the old one standing would still
  // pass the checks above.
  int strips = 0;
  for (engine::SceneObject* r : eng->Roots())
    if (r->Name() == sdk::AdOverlay::BANNER_NAME) ++strips;
  EXPECT_EQ(strips, 1);
}

}  // namespace

namespace {
// Ticks after the overlay, as the scene's scripts do: what Back reaches below the advert.
struct BackListener : engine::Script {
  int heard = 0;
  void OnTick() override { heard += GetEngine().GetInput().BackPressed() ? 1 : 0; }
};
}  // namespace

TEST_F(Overlay, BackLeavesAFullScreenAdvertUpAndReachesNothingBelowIt) {
  // Created after SetUp has installed the overlay, so its tick comes later in the frame and sees
  // what the overlay left of the input.
  auto* below = eng->CreateObject("Scene")->AddComponent<BackListener>();
  Ready(sdk::AdFormat::Rewarded);
  ads->ShowRewardedAd("r");
  eng->Step();
  eng->GetInput().PressKey(engine::Key::Escape);
  eng->Step();
  EXPECT_EQ(below->heard, 0);
  EXPECT_NE(overlay->AdPanel(), nullptr);
  EXPECT_TRUE(ads->OnScreen().has_value());
  ASSERT_TRUE(ui->Click(*overlay->CloseButton()));
  eng->Step(2);
  eng->GetInput().PressKey(engine::Key::Escape);
  eng->Step();
  // Exactly one: the second press arrives, and the first, swallowed under the advert, is not
  // delivered late.
  EXPECT_EQ(below->heard, 1) << "with the advert gone, Back is the scene's again";
}
