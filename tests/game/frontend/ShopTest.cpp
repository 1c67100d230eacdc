// The ball shop and the free-ball screen through their controls, the turning balls, the pulsing
// get control and the coins popup of a won match.

#include <cmath>

#include "engine/ui/ImageWidget.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/DemoScene.h"
#include "game/frontend/Popup.h"
#include "game/frontend/Wiggle.h"

#include "FrontendFixture.h"

using namespace engine;
using game::DataController;
using game::GUIController;
using game::LevelManager;

namespace gametest {
namespace {

class Shop : public FrontendFixture {
 protected:
  // In the menu with the shop open and faded in.
  void OpenShop() {
    E().Step(30);
    ASSERT_TRUE(Press("Menu/Shop"));
    E().Step(30);
  }
  // The ads service running, online, with its adverts loaded (it takes the rewarded ones on
  // once an interstitial is in).
  void AdsReady() {
    E().Step(240);
    fakes.ads->interstitialReady = true;
    fakes.ads->rewardedReady = true;
    fakes.ads->RaiseSdkInitialized();
    E().Step(3);
  }
  bool BuyButtonShown(int skin) { return ShopItem(skin)->FindChild("Btn_BuyGreen")->ActiveInHierarchy(); }
};

TEST_F(Shop, BuyingSpendsGoldOnlyForAnUnownedSkinThePlayerCanPay) {
  struct Case {
    const char* what;
    int gold;
    int skin;
    bool bought;
  } cases[] = {
      {"an owned skin", 5000, 1, false},     // skin 1 is owned already
      {"too dear", 599, 2, false},           // Gold Rush costs 600
      {"exactly affordable", 600, 2, true},  // and leaves nothing
      {"affordable", 1000, 3, true},         // Inferno, 900
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SavedPlayer({1, 2, 0, 0, 0, 0, 0}, c.gold, 5, 0);
    OpenShop();
    int price = Item(c.skin).skin.Price();
    int flushes = prefs->FlushCount();
    if (c.skin == 1) {
      // An owned item shows no buy button; its purchase, called anyway, does nothing.
      EXPECT_FALSE(BuyButtonShown(1));
      Item(1).PurchaseSkin();
    } else {
      ASSERT_TRUE(BuyButtonShown(c.skin));
      EXPECT_EQ(ShopItem(c.skin)->FindChild("Btn_BuyGreen/Text")->GetComponent<TextLabel>()->Text(),
                std::to_string(price));
      TapOnControl("Shop/SkinsScroll/Content/Item" + std::to_string(c.skin) + "/Btn_BuyGreen");
    }
    if (!c.bought) {
      EXPECT_EQ(LevelManager::Gold, c.gold);
      EXPECT_EQ(DC().PurchasedSkins, (std::vector<int>{1, 2, 0, 0, 0, 0, 0}));
      EXPECT_EQ(prefs->FlushCount(), flushes);
      EXPECT_TRUE(SkinUnlocks().empty());
      EXPECT_EQ(BallInPlay(), 0);
      continue;
    }
    EXPECT_EQ(LevelManager::Gold, c.gold - price);
    EXPECT_EQ(LM().goldField->Text(), std::to_string(c.gold - price));
    std::vector<int> after = {2, 2, 0, 0, 0, 0, 0};
    after[static_cast<size_t>(c.skin)] = 1;
    EXPECT_EQ(DC().PurchasedSkins, after);
    EXPECT_EQ(DC().EquipedSkinNumber, c.skin);
    EXPECT_EQ(BallInPlay(), c.skin);
    // The item now shows its toggle, on; the one equipped before is switched off.
    EXPECT_FALSE(BuyButtonShown(c.skin));
    EXPECT_TRUE(ItemToggle(c.skin).IsOn());
    EXPECT_EQ(ToggleText(c.skin), "Equiped");
    EXPECT_FALSE(ItemToggle(0).IsOn());
    EXPECT_EQ(ToggleText(0), "Unequiped");
    prefs->DiscardUnflushed();
    EXPECT_EQ(StoredStates(), after);
    EXPECT_EQ(prefs->GetInt("Gold"), c.gold - price);
    auto unlocks = SkinUnlocks();
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(Text(unlocks[0], "skin_type"), "ball");
    EXPECT_EQ(Text(unlocks[0], "skin_name"), Item(c.skin).skin.SkinName());
    EXPECT_EQ(Text(unlocks[0], "skin_rarity"), "common");
    EXPECT_EQ(Text(unlocks[0], "unlock_type"), "specific_currency");
  }
}

TEST_F(Shop, AToggleOfAnUnownedSkinChangesNothing) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 5, 0);
  OpenShop();
  // Not shown, not interactable: a tap cannot reach it.
  EXPECT_FALSE(ShopItem(2)->FindChild("Toggle/Background")->ActiveSelf());
  EXPECT_FALSE(Ui().SetToggleByUser(ItemToggle(2), true));
  // Switched by a script all the same: the item refuses.
  int flushes = prefs->FlushCount();
  ItemToggle(2).SetIsOnWithoutNotify(true);
  Item(2).ChangeToggleValue();
  EXPECT_EQ(DC().PurchasedSkins, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(prefs->FlushCount(), flushes);
  EXPECT_EQ(BallInPlay(), 0);
}

TEST_F(Shop, SwitchingAnOwnedSkinOnEquipsItAndTheEquippedOneCannotBeSwitchedOff) {
  SavedPlayer({1, 0, 2, 0, 0, 0, 0}, 100, 5, 0);
  OpenShop();
  EXPECT_TRUE(ItemToggle(0).IsOn());
  EXPECT_EQ(ToggleText(2), "Unequiped");
  TapOnControl("Shop/SkinsScroll/Content/Item2/Toggle");
  EXPECT_EQ(DC().PurchasedSkins, (std::vector<int>{2, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(ToggleText(2), "Equiped");
  EXPECT_EQ(ToggleText(0), "Unequiped");
  EXPECT_EQ(BallInPlay(), 2);
  prefs->DiscardUnflushed();
  EXPECT_EQ(StoredStates(), (std::vector<int>{2, 0, 1, 0, 0, 0, 0}));
  TapOnControl("Shop/SkinsScroll/Content/Item2/Toggle");
  EXPECT_TRUE(ItemToggle(2).IsOn());
  EXPECT_EQ(DC().EquipedSkinNumber, 2);
  // The next opening of the shop shows the same.
  ASSERT_TRUE(Press("Shop/Close"));
  E().Step(30);
  ASSERT_TRUE(Press("Menu/Shop"));
  EXPECT_TRUE(ItemToggle(2).IsOn());
  EXPECT_FALSE(ItemToggle(0).IsOn());
  EXPECT_EQ(GC().SkinsScroll->NormalizedPosition(), 1.0f);  // back at the top of the list
}

TEST_F(Shop, TheGetControlShowsAtExactly100Percent) {
  struct Case {
    int percent;
    bool get;
  } cases[] = {{99, false}, {100, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    TearDown();
    SetUp();
    SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 4, c.percent);
    E().Step(30);
    ASSERT_TRUE(Press("Menu/FreeBall"));
    EXPECT_EQ(GC().currentScreen, 3);
    EXPECT_EQ(GC().buttonGet->ActiveSelf(), c.get);
    EXPECT_EQ(GC().buttonPlus->ActiveSelf(), !c.get);
    EXPECT_EQ(GC().skinName->Text(), "Glacier");
    EXPECT_EQ(GC().fillSprite->GetSprite(), GC().allSkins[4].GetIcon());
    EXPECT_EQ(GC().fillSpriteGray->GetSprite(), GC().allSkins[4].GetIcon());
  }
}

TEST_F(Shop, ThePercentageCountsUpToTheStoredValueInOneAnimation) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 4, 0);
  E().Step();
  GC().SetUpFill();
  GC().SetUpFill();
  EXPECT_EQ(E().Sequences().RunningCount(GC(), "LerpPercent"), 1);
  DC().fillSkinPercent = 75;
  std::vector<int> shown;
  for (int i = 0; i < 240; ++i) {
    E().Step();
    shown.push_back(std::stoi(GC().percentageText->Text()));
  }
  // Up step by step, never past the goal, and there at the end.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
  EXPECT_LT(shown[5], 75);
  EXPECT_EQ(shown.back(), 75);
  EXPECT_EQ(GC().percentageText->Text(), "75%");
  EXPECT_NEAR(GC().fillSprite->FillAmount(), 0.75f, 0.005f);
  EXPECT_EQ(E().Sequences().RunningCount(GC(), "LerpPercent"), 1);
}

TEST_F(Shop, ThePlusControlGrantsProgressOnlyOnTheAdvertsReward) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 4, 50);
  AdsReady();
  ASSERT_TRUE(Press("Menu/FreeBall"));
  ASSERT_TRUE(Press("Fill/Card/Plus"));
  EXPECT_EQ(fakes.ads->Count("ShowRewardedAd"), 1);
  E().Step(10);
  EXPECT_EQ(DC().fillSkinPercent, 50);  // nothing until the reward
  fakes.ads->RaiseRewardedReceivedReward();
  E().Step();
  EXPECT_EQ(DC().fillSkinPercent, 75);
  EXPECT_EQ(prefs->GetInt("fillSkinPercent"), 75);
  EXPECT_EQ(GC().fillEntryText->Text(), "75%");
  // With no advert ready the control shows none and grants nothing.
  fakes.ads->rewardedReady = false;
  ASSERT_TRUE(Press("Fill/Card/Plus"));
  EXPECT_EQ(fakes.ads->Count("ShowRewardedAd"), 1);
  E().Step(3);
  EXPECT_EQ(DC().fillSkinPercent, 75);
}

TEST_F(Shop, TheGetControlGrantsTheSkinAndReturnsToTheMenu) {
  SavedPlayer({1, 2, 0, 0, 0, 0, 0}, 100, 4, 100);
  E().Step(30);
  ASSERT_TRUE(Press("Menu/FreeBall"));
  E().Step(30);
  ASSERT_TRUE(Press("Fill/Card/Get"));
  EXPECT_EQ(DC().PurchasedSkins, (std::vector<int>{2, 2, 0, 0, 1, 0, 0}));
  EXPECT_EQ(BallInPlay(), 4);
  EXPECT_EQ(GC().currentScreen, 0);
  EXPECT_FALSE(GC().fillScreen->ActiveSelf());
  E().Step(30);
  EXPECT_GE(GC().GroupOf(GC().screens[0])->Alpha(), 0.99f);
  // The menu's control now leads to the next skin, from 0 %.
  EXPECT_TRUE(GC().fillEntry->ActiveSelf());
  EXPECT_EQ(GC().fillEntryText->Text(), "0%");
  EXPECT_NE(DC().fillSkinID, 4);
  auto unlocks = SkinUnlocks();
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(Text(unlocks[0], "skin_name"), "Glacier");
  EXPECT_EQ(Text(unlocks[0], "unlock_type"), "specific_ads");
}

TEST_F(Shop, AFillSkinBoughtSinceTheLoadIsReplacedBeforeTheFreeBallScreenOpens) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 1000, 2, 75);
  OpenShop();
  ASSERT_TRUE(Press("Shop/SkinsScroll/Content/Item2/Btn_BuyGreen"));
  ASSERT_TRUE(Press("Shop/Close"));
  E().Step(30);
  ASSERT_TRUE(Press("Menu/FreeBall"));
  EXPECT_NE(DC().fillSkinID, 2);
  EXPECT_EQ(DC().StateOf(DC().fillSkinID), DataController::NOT_OWNED);
  EXPECT_EQ(DC().fillSkinPercent, 0);
  EXPECT_EQ(GC().skinName->Text(), GC().allSkins[static_cast<size_t>(DC().fillSkinID)].SkinName());
}

TEST_F(Shop, TheTurntableWrapsBothWaysAndStepsOnItsOwn) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 4, 0);
  E().Step();
  auto& demo = *E().FindFirst<game::DemoScene>();
  const int n = static_cast<int>(demo.previewObjects.size());
  ASSERT_EQ(n, 7);
  auto shown = [&] {
    int active = 0, which = -1;
    for (int i = 0; i < n; ++i)
      if (demo.previewObjects[static_cast<size_t>(i)]->ActiveSelf()) ++active, which = i;
    return active == 1 ? which : -1;
  };
  struct Case {
    int from;
    bool next;
    int to;
  } cases[] = {{6, true, 0}, {0, false, 6}, {3, true, 4}, {3, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " prev"));
    while (demo.currentIndex != c.from) demo.Next();
    ASSERT_EQ(shown(), c.from);
    if (c.next)
      demo.Next();
    else
      demo.Prev();
    EXPECT_EQ(demo.currentIndex, c.to);
    EXPECT_EQ(shown(), c.to);
  }
  // Every 2 s of game time it shows the next one, squared up.
  int before = demo.currentIndex;
  ASSERT_TRUE(E().RunUntil([&] { return demo.currentIndex != before; }, 2 * 60 + 2));
  EXPECT_EQ(demo.currentIndex, (before + 1) % n);
  EXPECT_NEAR(Quaternion::Angle(demo.Object().Rotation(), Quaternion::Identity()), 0.0f, 0.01f);
  E().Step(30);
  EXPECT_GT(Quaternion::Angle(demo.Object().Rotation(), Quaternion::Identity()), 20.0f);  // and turning
  // The shop's arrows step it.
  ASSERT_TRUE(Press("Menu/Shop"));
  int at = demo.currentIndex;
  ASSERT_TRUE(Press("Shop/Next"));
  EXPECT_EQ(demo.currentIndex, (at + 1) % n);
  ASSERT_TRUE(Press("Shop/Prev"));
  ASSERT_TRUE(Press("Shop/Prev"));
  EXPECT_EQ(demo.currentIndex, (at + n - 1) % n);
}

TEST_F(Shop, TheGetControlPulsesAboutItsOwnSize) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 4, 100);
  E().Step(30);
  ASSERT_TRUE(Press("Menu/FreeBall"));
  SceneObject& get = *GC().buttonGet;
  ASSERT_NE(get.GetComponent<game::Wiggle>(), nullptr);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 240; ++i) {
    float t = E().GetTime().TimeSinceStart() + 1.0f / 60.0f;
    float before = get.LocalScale().x;
    E().Step();
    // One frame: sin(4 t) * frame time * amplitude, t this frame's time since start.
    EXPECT_NEAR(get.LocalScale().x - before, std::sin(4.0f * t) / 60.0f * 0.25f, 1e-4f);
    lo = std::min(lo, get.LocalScale().x);
    hi = std::max(hi, get.LocalScale().x);
  }
  EXPECT_NEAR(hi - lo, 0.125f, 0.01f);  // a band amplitude / 2 wide, no drift
  EXPECT_LT(std::fabs(hi - 1.0f), 0.13f);
  EXPECT_LT(std::fabs(lo - 1.0f), 0.13f);
}

TEST_F(Shop, AWonMatchShowsTheCoinsWonRisingAndFading) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 4, 0);
  LevelManager::inGame = true;
  LevelManager::timeLeft = 30.0f;  // a later play of the match
  E().Step();
  auto& popup = *E().FindObject("CoinsWon")->FindChild("CoinPopup")->GetComponent<game::Popup>();
  PanelGroup& g = *popup.Object().GetComponent<PanelGroup>();
  EXPECT_FALSE(popup.Object().ActiveSelf());
  TapOn(*Teammate(1));
  E().Step(5);
  LevelManager::yourScore = 2;
  LevelManager::timeLeft = 0.1f;
  E().Step();
  ASSERT_TRUE(LM().victory->Object().ActiveSelf());
  E().Step();
  ASSERT_TRUE(popup.Object().ActiveSelf());
  EXPECT_EQ(popup.Object().FindChild("Amount")->GetComponent<TextLabel>()->Text(), "+100");
  Vector3 start = popup.Object().Position();
  // Fades in over half a second while it grows, then out, rising all along.
  ASSERT_TRUE(E().RunUntil([&] { return popup.finished; }, 40));
  EXPECT_NEAR(g.Alpha(), 1.0f - 0.75f / 60.0f, 1e-4f);  // the fade-out starts on the same frame
  EXPECT_GT(popup.Object().LocalScale().x, 0.008f);
  EXPECT_LE(popup.Object().LocalScale().x, 0.01f);
  EXPECT_NEAR(popup.Object().Position().y - start.y, 0.25f, 0.03f);
  ASSERT_TRUE(E().RunUntil([&] { return g.Alpha() <= 0.0f; }, 120));
  EXPECT_GT(popup.Object().Position().y - start.y, 0.8f);
  float y = popup.Object().Position().y;
  E().Step(10);
  EXPECT_FLOAT_EQ(popup.Object().Position().y, y);  // done: it stays, unseen
  EXPECT_FALSE(popup.Object().IsMarkedForDestruction());
}

}  // namespace
}  // namespace gametest
