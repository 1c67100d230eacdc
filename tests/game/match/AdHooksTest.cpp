#include "engine/core/UrlOpener.h"
#include "engine/render/Renderer.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/match/AdManager.h"
#include "game/match/GameServices.h"
#include "integration/analytics/LevelInfo.h"
#include "integration/bootstrap/IntegrationSubsystem.h"
#include "sdk/FakeSdks.h"

#include "GameFixture.h"

using namespace engine;
using game::AdManager;
using game::LevelManager;

namespace gametest {
namespace {

namespace Subsystem = Qel::Client::Integration::Runtime::Subsystem;

// The real scene with the publisher layer running on fake SDKs.
class AdHooks : public GameFixture {
 protected:
  sdk::FakeSdks fakes;
  RecordingUrlOpener* urls = nullptr;
  void SetUp() override {
    Subsystem::ResetIntegrationStatics();
    GameFixture::SetUp();
    fakes = sdk::MakeFakeSdks(E());
    Subsystem::RegisterWithEngine(E(), fakes.Set());
    auto opener = std::make_unique<RecordingUrlOpener>();
    urls = opener.get();
    E().SetUrlOpener(std::move(opener));
  }
  void TearDown() override {
    GameFixture::TearDown();
    Subsystem::ResetIntegrationStatics();
  }
  AdManager& AM() { return *E().FindFirst<AdManager>(); }
  // A play of a match, with the ads service running (it starts a couple of seconds after the
  // tracking answer) and online.
  void StartWithAds() {
    StartInMatch();
    E().Step(240);
    // The service subscribes to each kind of advert once the first one has loaded.
    fakes.ads->interstitialReady = true;
    fakes.ads->rewardedReady = true;
    fakes.ads->RaiseSdkInitialized();
    E().Step(3);
  }
  int Shows(const std::string& call) {
    int n = 0;
    for (const auto& c : fakes.ads->Calls())
      if (c.name == call) ++n;
    return n;
  }
};

TEST_F(AdHooks, TheRateControlHidesForGoodOnceARatingWasSent) {
  prefs->Preload("RateBtn", 1);
  E().Step();
  EXPECT_FALSE(AM().RateBtn->ActiveSelf());
  TearDown();
  SetUp();
  E().Step();
  ASSERT_TRUE(AM().RateBtn->ActiveSelf());
  rate->SendRating(5);  // from the popup: stored, flushed, hidden at once
  EXPECT_EQ(prefs->GetInt("RateBtn"), 1);
  EXPECT_GE(prefs->FlushCount(), 1);
  EXPECT_FALSE(AM().RateBtn->ActiveSelf());
}

TEST_F(AdHooks, NoInterstitialIsShownWhenNoneIsReady) {
  StartWithAds();
  E().GetTime().SetTimeSinceStart(500.0);  // well past the service's first-interstitial delay
  fakes.ads->interstitialReady = false;
  LevelInfo li;
  AM().ShowInter("Victory", li);
  EXPECT_EQ(Shows("ShowInterstitial"), 0);
  fakes.ads->interstitialReady = true;
  AM().ShowInter("Victory", li);
  EXPECT_EQ(Shows("ShowInterstitial"), 1);
}

TEST_F(AdHooks, TwoRevivesInAMatchCountTwoAndTheResultResetsTheCount) {
  StartWithAds();
  for (int i = 1; i <= 2; ++i) {
    fakes.ads->rewardedReady = true;
    LM().LoseMenu();
    ASSERT_TRUE(LM().loseBtnAd->ActiveSelf());
    EXPECT_FALSE(LM().loseContinueBtn->ActiveSelf());
    LM().ShowRewarded();
    ASSERT_EQ(Shows("ShowRewardedAd"), i);
    int enemy = LevelManager::enemyScore;
    fakes.ads->RaiseRewardedReceivedReward();
    E().Step();  // delivered on the main thread
    EXPECT_EQ(LevelManager::rewardedCount, i);
    EXPECT_EQ(LM().posessionLose->Text(), "POSSESSION RECOVERED");
    EXPECT_EQ(LM().loseText->Text(), "Your defense took the ball back!");
    EXPECT_EQ(LevelManager::enemyScore, enemy);
    EXPECT_TRUE(LM().loseContinueBtn->ActiveSelf());
  }
  LM().Reset(true);
  EXPECT_EQ(LevelManager::rewardedCount, 0);
}

TEST_F(AdHooks, TermsAndPrivacyOpenTheSameAddress) {
  E().Step();
  AM().TOS();
  AM().PrivacyPolicy();
  ASSERT_EQ(urls->Requests().size(), 2u);
  EXPECT_EQ(urls->Requests()[0], urls->Requests()[1]);
  EXPECT_EQ(urls->Requests()[0].rfind("https://", 0), 0u);
}

// The installer on an engine of its own: the SDKs are made once the UI is in and before the
// game's services, both the game and the publisher layer get them, and the layer starts only
// when asked.
TEST(GameInstall, HandsTheSdksToTheGameAndStartsThePublisherLayerOnlyWhenAsked) {
  for (bool integration : {false, true}) {
    SCOPED_TRACE(integration ? "with the publisher layer" : "without the publisher layer");
    Subsystem::ResetIntegrationStatics();
    LevelManager::ResetStatics();
    game::FlagsAndNames::ResetStatics();
    {
      engine::Engine e(HeadlessConfig());
      sdk::FakeSdks fakes;
      bool uiBefore = false;
      bool servicesAfter = false;
      game::GameInstallOptions install;
      install.integration = integration;
      install.makeSdks = [&](engine::Engine& eng) {
        uiBefore = eng.Module<UiSystem>() != nullptr;
        servicesAfter = eng.Module<game::GameServices>() == nullptr;
        fakes = sdk::MakeFakeSdks(eng);
        return fakes.Set();
      };
      game::InstallGame(e, install);
      EXPECT_TRUE(uiBefore);
      EXPECT_TRUE(servicesAfter);
      EXPECT_EQ(game::GameServices::Social(e), fakes.social.get());
      EXPECT_EQ(game::GameServices::Rate(e), fakes.ratePopup.get());
      EXPECT_EQ(e.Module<Renderer>(), nullptr);
      e.Step();
      EXPECT_NE(e.FindFirst<LevelManager>(), nullptr);
      EXPECT_EQ(Subsystem::IntegrationSubsystem::Instance() != nullptr, integration);
    }
  }
  Subsystem::ResetIntegrationStatics();
  LevelManager::ResetStatics();
  game::FlagsAndNames::ResetStatics();
}

}  // namespace
}  // namespace gametest
