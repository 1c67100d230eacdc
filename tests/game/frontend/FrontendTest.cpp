// The front end's screens and fades, the gold it spends, and the player's skins as they are
// loaded, saved and granted.

#include <algorithm>

#include "engine/ui/ImageWidget.h"

#include "FrontendFixture.h"

using namespace engine;
using game::DataController;
using game::GUIController;
using game::LevelManager;

namespace gametest {
namespace {

// Runs the front end one engine step at a time and compares the screens, the fade lists, the
// DataController fields and the stored values. A test usually writes a saved game first, steps the
// engine so the scene loads it, then presses a control or calls a controller method. Tables whose
// rows need a clean start rebuild the fixture for each row. Many checks drop unflushed writes
// before reading the store, so they see only what would survive a crash. The two fade helpers look
// at list membership, not at alpha.
class Frontend : public FrontendFixture {
 protected:
  // The index is not checked, and a screen without a PanelGroup would be dereferenced as null, so
  // pass only the number of an existing screen that has one.
  PanelGroup& Screen(int i) { return *GC().screens[static_cast<size_t>(i)]->GetComponent<PanelGroup>(); }
  bool FadingIn(const PanelGroup& g) {
    for (const auto& h : GC().objsInFadeIn)
      if (h.Get() == &g) return true;
    return false;
  }
  bool FadingOut(const PanelGroup& g) {
    for (const auto& h : GC().objsInFadeOut)
      if (h.Get() == &g) return true;
    return false;
  }
};

TEST_F(Frontend, SpendCoinsPaysOnlyWhatTheGoldCovers) {
  // The gold is 300 in each row: 300 is the last amount it covers and 301 the first it does not.
  // Spending 0 counts as paid, so it is saved and flushed like any other payment.
  struct Case {
    int amount;
    bool paid;
    int goldAfter;
  } cases[] = {{300, true, 0}, {301, false, 300}, {0, true, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // SpendCoins changes the gold and the store, so each row needs a fresh fixture. Without it the
    // second row would start from the 0 left by the first.
    TearDown();
    SetUp();
    // The arguments are the state of each skin, the gold, the fill skin's number and its
    // percentage. A state is 0 for not owned, 1 for equipped and 2 for owned but not equipped.
    SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 300, 1, 0);
    E().Step();
    // Taken after the step, so that flushes made while loading are not counted against SpendCoins.
    int flushes = prefs->FlushCount();
    EXPECT_EQ(GC().SpendCoins(c.amount), c.paid);
    EXPECT_EQ(LevelManager::Gold, c.goldAfter);
    EXPECT_EQ(LM().goldField->Text(), std::to_string(c.goldAfter));
    if (c.paid) {
      // Written and flushed: a crash now keeps the new balance.
      prefs->DiscardUnflushed();
      EXPECT_EQ(prefs->GetInt("Gold"), c.goldAfter);
    } else {
      EXPECT_EQ(prefs->FlushCount(), flushes);
      EXPECT_TRUE(prefs->KeysWrittenSinceFlush().empty());
    }
  }
}

TEST_F(Frontend, OpenScreenLogsTheNumberAndOpensOnlyAnotherExistingScreen) {
  // Screens 0 to 3 can be opened and 4 cannot. With -1 as the current screen even a valid target
  // is refused, as in the row -1 -> 1.
  struct Case {
    int current;
    int open;
    bool opens;
  } cases[] = {{0, 1, true},   {0, 3, true},  {0, 0, false}, {1, 1, false},
               {-1, 1, false}, {0, 4, false}, {0, -2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.open));
    TearDown();
    SetUp();
    SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 1, 0);
    E().Step(30);  // the coin bar has faded in: both fade lists are empty
    // Only the number is set and no fade is started. With the fade-in list empty beforehand, an
    // entry found there later must come from OpenScreen.
    GC().currentScreen = c.current;
    ASSERT_TRUE(GC().objsInFadeIn.empty());
    int flushes = prefs->FlushCount();
    E().GetLog().ClearCaptured();
    GC().OpenScreen(c.open);
    // The number is logged in the refused cases too, so the log alone does not show that a screen
    // opened.
    EXPECT_EQ(E().GetLog().CapturedTexts(), std::vector<std::string>{std::to_string(c.open)});
    if (c.opens) {
      EXPECT_EQ(GC().currentScreen, c.open);
      EXPECT_TRUE(FadingIn(Screen(c.open)));
      EXPECT_TRUE(Screen(c.open).Object().ActiveSelf());
      EXPECT_GT(prefs->FlushCount(), flushes);  // the money values are saved
    } else {
      // Not even the save.
      EXPECT_EQ(GC().currentScreen, c.current);
      EXPECT_TRUE(GC().objsInFadeIn.empty());
      EXPECT_EQ(prefs->FlushCount(), flushes);
    }
  }
}

TEST_F(Frontend, AFadeReversedMidwayGoesOnFromItsAlpha) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 1, 0);
  E().Step();
  PanelGroup& shop = Screen(1);
  GC().AddToFadeIn(&shop);
  // Three frames leave the fade midway. The two assertions guard that premise: a panel already at
  // 0.99 would be finished, and there would be nothing to reverse.
  E().Step(3);
  float up = shop.Alpha();
  ASSERT_GT(up, 0.3f);
  ASSERT_LT(up, 0.99f);
  GC().AddToFadeOut(&shop);
  // The reversal takes effect within the call: the panel leaves the other list and stops blocking
  // input before another frame runs.
  EXPECT_FALSE(FadingIn(shop));
  EXPECT_FALSE(shop.BlocksInput());
  E().Step();
  float down = shop.Alpha();
  EXPECT_LT(down, up);
  // Above 0.01 the fade-out is not finished, so the panel has not been switched off and can rise
  // again from this alpha.
  EXPECT_GT(down, 0.01f);
  // Back up before it is gone: still active, rising from where it was.
  GC().AddToFadeIn(&shop);
  EXPECT_FALSE(FadingOut(shop));
  EXPECT_TRUE(shop.BlocksInput());
  E().Step();
  EXPECT_TRUE(shop.Object().ActiveSelf());
  EXPECT_GT(shop.Alpha(), down);
  EXPECT_LT(shop.Alpha(), 0.99f);
  ASSERT_TRUE(E().RunUntil([&] { return !FadingIn(shop); }, 60));
  // A fade-in counts as done from 0.99, so code waiting for its end must not expect exactly 1.
  EXPECT_GE(shop.Alpha(), 0.99f);
  EXPECT_TRUE(shop.Object().ActiveSelf());
  // And all the way out: inactive at the end.
  GC().AddToFadeOut(&shop);
  ASSERT_TRUE(E().RunUntil([&] { return !FadingOut(shop); }, 60));
  EXPECT_LE(shop.Alpha(), 0.01f);
  EXPECT_FALSE(shop.Object().ActiveSelf());
}

TEST_F(Frontend, APanelAlreadyInLeavesTheFadeInListUnchanged) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 1, 0);
  E().Step();
  PanelGroup& fill = Screen(3);
  // Already past the 0.99 at which a fade-in ends. The panel still enters the list, and the next
  // step removes it without moving its alpha to 1.
  fill.SetAlpha(0.995f);
  GC().AddToFadeIn(&fill);
  EXPECT_TRUE(FadingIn(fill));
  E().Step();
  EXPECT_FALSE(FadingIn(fill));
  EXPECT_FLOAT_EQ(fill.Alpha(), 0.995f);
}

TEST_F(Frontend, TheShopAndFreeBallControlsCrossFadeWithTheMenu) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 2, 50);
  E().Step(30);
  struct Case {
    const char* open;
    const char* back;
    int screen;
  } cases[] = {{"Menu/Shop", "Shop/Close", 1}, {"Menu/FreeBall", "Fill/Card/Close", 3}};
  // The rows share one scene, so the second starts from what the first leaves behind. That is why
  // each row ends by waiting for the menu to be fully back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    ASSERT_TRUE(Press(c.open));
    EXPECT_EQ(GC().currentScreen, c.screen);
    EXPECT_TRUE(FadingOut(Screen(0)));
    ASSERT_TRUE(E().RunUntil([&] { return !FadingIn(Screen(c.screen)); }, 60));
    EXPECT_FALSE(Screen(0).Object().ActiveSelf());
    EXPECT_EQ(GC().showroom->ActiveSelf(), c.screen == 1);  // the turning balls come with the shop
    ASSERT_TRUE(Press(c.back));
    EXPECT_EQ(GC().currentScreen, 0);
    ASSERT_TRUE(E().RunUntil([&] { return !FadingOut(Screen(c.screen)) && !FadingIn(Screen(0)); }, 60));
    EXPECT_FALSE(Screen(c.screen).Object().ActiveSelf());
    EXPECT_TRUE(Screen(0).Object().ActiveSelf());
    EXPECT_GE(Screen(0).Alpha(), 0.99f);
    EXPECT_FALSE(GC().showroom->ActiveSelf());
  }
}

TEST_F(Frontend, PlayLeavesTheFrontEndAndTheSearchStillLeadsToTheMatch) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 1, 0);
  E().Step(30);
  ASSERT_GE(GC().GroupOf(GC().topBar)->Alpha(), 0.99f);
  ASSERT_TRUE(Press("Menu/Play"));
  EXPECT_EQ(GC().currentScreen, 2);
  // Screen 2 is the level manager's own search panel, so opening it by number shows the same
  // object that the search for a match uses.
  EXPECT_EQ(GC().screens[2].Get(), &LM().Search->Object());
  EXPECT_TRUE(FadingOut(*GC().GroupOf(GC().topBar)));
  ASSERT_TRUE(E().RunUntil([&] { return LevelManager::inGame; }, 200));
  ASSERT_TRUE(E().RunUntil([&] { return LM().gameMenu->Alpha() >= 1.0f; }, 120));
  EXPECT_FALSE(LM().menu->Object().ActiveSelf());
  EXPECT_FALSE(GC().topBar->ActiveSelf());
  // StartTheLevel again with screen 2 current closes it and opens it once more.
  GC().StartTheLevel();
  EXPECT_EQ(GC().currentScreen, 2);
  // The current screen was 2 before the call as well, so its number proves nothing. The new entry
  // in the fade-in list shows that the screen was opened again.
  EXPECT_TRUE(FadingIn(Screen(2)));
}

TEST_F(Frontend, FirstRunStartsANewGameWithARandomFillSkin) {
  // No saved player is written here, so the load finds an empty store and takes the new-game path.
  E().Step();
  DataController& dc = DC();
  EXPECT_EQ(dc.Coins, dc.StartingCoins);
  EXPECT_EQ(dc.NumberOfSkins, 7);
  EXPECT_EQ(dc.PurchasedSkins, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(dc.EquipedSkinNumber, 0);
  // The draw is random, so only its range can be checked. Skin 0 is left out because a new game
  // already has it equipped.
  EXPECT_GE(dc.fillSkinID, 1);
  EXPECT_LE(dc.fillSkinID, 6);
  EXPECT_EQ(dc.fillSkinPercent, 0);
  // Every key is written and flushed.
  prefs->DiscardUnflushed();
  EXPECT_EQ(prefs->GetInt("Coins", -1), dc.StartingCoins);
  // The fallback is -9 because -1 is a real value here, meaning that there is no fill skin. A
  // missing key would otherwise pass for a stored one.
  EXPECT_EQ(prefs->GetInt("fillSkinID", -9), dc.fillSkinID);
  EXPECT_EQ(prefs->GetInt("fillSkinPercent", -1), 0);
  EXPECT_EQ(StoredStates(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BallInPlay(), 0);
  EXPECT_EQ(E().GetLog().CapturedTexts(LogType::Error), std::vector<std::string>{});
}

TEST_F(Frontend, ANewGameAndEachFullSaveReachTheStoreInOneFlush) {
  SavedPlayer({1, 2, 0, 0, 0, 0, 0}, 100, 3, 40);
  E().Step();
  DataController& dc = DC();
  struct Case {
    const char* what;
    void (DataController::*save)();
  } cases[] = {{"a new game", &DataController::StartNewGame},
               {"a new fill skin", &DataController::ResetFillSkin},
               {"a full save", &DataController::SaveData}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Changing the coins and a skin before each save makes sure that values left in the store by
    // the previous row cannot satisfy the checks.
    dc.Coins += 7;
    dc.PurchasedSkins[5] = DataController::OWNED;
    int flushes = prefs->FlushCount();
    (dc.*c.save)();
    // Exactly one flush means the keys reach the store together. With several, a crash in between
    // could keep new coins beside old skin states.
    EXPECT_EQ(prefs->FlushCount(), flushes + 1);
    // Flushed, every bit of it: a crash now keeps what the save wrote.
    prefs->DiscardUnflushed();
    EXPECT_EQ(prefs->GetInt("Coins", -1), dc.Coins);
    EXPECT_EQ(prefs->GetInt("fillSkinID", -9), dc.fillSkinID);
    EXPECT_EQ(prefs->GetInt("fillSkinPercent", -1), dc.fillSkinPercent);
    EXPECT_EQ(StoredStates(), dc.PurchasedSkins);
  }
  // StartNewGame sets the coins back to StartingCoins, so the 7 added in the first row is lost.
  // The other two rows keep theirs: 7 + 7 = 14.
  EXPECT_EQ(dc.Coins, dc.StartingCoins + 14);
}

TEST_F(Frontend, TheFillSkinIsDrawnFromTheGamesRandomSourceAmongTheUnownedSkins) {
  SavedPlayer({1, 0, 2, 0, 2, 0, 0}, 100, 1, 40);
  E().Step();
  // Unowned, in ascending order: 1, 3, 5, 6. The draw is an index into that list.
  struct Case {
    // A draw of 2 picks the third entry of 1, 3, 5, 6, which is skin 5. The present fill skin
    // stays among the candidates: the first row draws skin 1 while it is already the fill skin.
    int drawn, skin;
  } cases[] = {{0, 1}, {1, 3}, {2, 5}, {3, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn);
    E().GetRandom().SetRecording(true);
    E().GetRandom().ClearDraws();
    E().GetRandom().QueueRangeInt(c.drawn);
    DC().ResetFillSkin();
    E().GetRandom().EndScript();
    ASSERT_EQ(E().GetRandom().Draws().size(), 1u);
    EXPECT_EQ(E().GetRandom().Draws()[0].m, 0);
    // The upper bound is exclusive: four unowned skins give the draws 0 to 3.
    EXPECT_EQ(E().GetRandom().Draws()[0].n, 4);
    EXPECT_EQ(DC().fillSkinID, c.skin);
    EXPECT_EQ(DC().fillSkinPercent, 0);
    EXPECT_EQ(prefs->GetInt("fillSkinID"), c.skin);
  }
}

TEST_F(Frontend, AFillSkinBoughtMeanwhileIsReplacedAtTheNextLoad) {
  // Skin 3 is saved both as owned and as the fill skin at 60 %, a contradiction that the load must
  // resolve. The 60 % is not carried over to the replacement.
  SavedPlayer({1, 0, 0, 2, 0, 0, 0}, 100, 3, 60);
  E().Step();
  DataController& dc = DC();
  EXPECT_NE(dc.fillSkinID, 3);
  EXPECT_EQ(dc.StateOf(dc.fillSkinID), DataController::NOT_OWNED);
  EXPECT_EQ(dc.fillSkinPercent, 0);
  EXPECT_EQ(prefs->GetInt("fillSkinID"), dc.fillSkinID);
  EXPECT_EQ(prefs->GetInt("fillSkinPercent", -1), 0);
}

TEST_F(Frontend, WithEverySkinOwnedThereIsNoFillSkinAndNoFillScreen) {
  SavedPlayer({1, 2, 2, 2, 2, 2, 2}, 100, 4, 50);
  E().Step();
  EXPECT_EQ(DC().fillSkinID, -1);
  EXPECT_EQ(DC().fillSkinPercent, 0);
  EXPECT_EQ(prefs->GetInt("fillSkinID"), -1);
  EXPECT_FALSE(GC().fillScreen->ActiveSelf());
  EXPECT_FALSE(GC().IsSequenceRunning("LerpPercent"));
  EXPECT_FALSE(GC().fillEntry->ActiveSelf());  // nothing left to unlock: no way in
  // SetUpFill keeps it so, even with the screen up.
  GC().fillScreen->SetActive(true);
  GC().SetUpFill();
  EXPECT_FALSE(GC().fillScreen->ActiveSelf());
  EXPECT_FALSE(GC().IsSequenceRunning("LerpPercent"));
  GC().OpenFillScreen();
  EXPECT_EQ(GC().currentScreen, 0);
}

TEST_F(Frontend, AddPercentageStaysWithin0And100AndSaves) {
  struct Case {
    // Sums outside the range are clamped: 90 + 25 = 115 becomes 100, and 10 - 25 = -15 becomes 0.
    int from, add, to;
  } cases[] = {{50, 25, 75}, {90, 25, 100}, {100, 25, 100}, {10, -25, 0}, {0, -1, 0}, {30, -10, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.add));
    TearDown();
    SetUp();
    SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 2, c.from);
    E().Step();
    DC().AddPercentage(c.add);
    EXPECT_EQ(DC().fillSkinPercent, c.to);
    prefs->DiscardUnflushed();
    EXPECT_EQ(prefs->GetInt("fillSkinPercent", -1), c.to);
  }
}

TEST_F(Frontend, GetFillSkinEquipsTheFillSkinAndDrawsTheNext) {
  SavedPlayer({1, 2, 0, 0, 0, 0, 0}, 100, 2, 100);
  E().Step();
  ASSERT_EQ(BallInPlay(), 0);
  DC().GetFillSKin();
  // Skin 2 goes from 0 to 1 and skin 0 from 1 to 2, so just one skin is equipped. Skin 1 was owned
  // and stays so.
  EXPECT_EQ(DC().PurchasedSkins, (std::vector<int>{2, 2, 1, 0, 0, 0, 0}));
  EXPECT_EQ(DC().EquipedSkinNumber, 2);
  EXPECT_EQ(BallInPlay(), 2);
  EXPECT_TRUE(PC().allBalls[2]->ActiveSelf());
  EXPECT_FALSE(PC().allBalls[0]->ActiveSelf());
  EXPECT_FALSE(GC().fillScreen->ActiveSelf());
  EXPECT_GE(DC().fillSkinID, 3);  // one of the skins still to win
  EXPECT_EQ(DC().fillSkinPercent, 0);
  prefs->DiscardUnflushed();
  EXPECT_EQ(StoredStates(), (std::vector<int>{2, 2, 1, 0, 0, 0, 0}));
  auto unlocks = SkinUnlocks();
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(Text(unlocks[0], "skin_type"), "ball");
  EXPECT_EQ(Text(unlocks[0], "skin_name"), "Gold Rush");
  EXPECT_EQ(Text(unlocks[0], "skin_rarity"), "common");
  EXPECT_EQ(Text(unlocks[0], "unlock_type"), "specific_ads");
}

TEST_F(Frontend, WithNoSkinEquippedTheBallInPlayStays) {
  // No state is 1, so no skin is equipped and the equipped number is -1.
  SavedPlayer({2, 2, 0, 0, 0, 0, 0}, 100, 2, 0);
  E().Step();
  EXPECT_EQ(DC().EquipedSkinNumber, -1);
  EXPECT_EQ(BallInPlay(), 0);  // the scene's own ball
  EXPECT_TRUE(PC().allBalls[0]->ActiveSelf());
  // Equip skin 1, then switch every skin off: the ball of skin 1 stays in play.
  DC().PurchasedSkins[1] = DataController::EQUIPPED;
  // SaveData also works out the equipped skin from the states and puts its ball in play, so
  // editing the array is enough to switch skins here.
  DC().SaveData();
  ASSERT_EQ(BallInPlay(), 1);
  DC().PurchasedSkins[1] = DataController::OWNED;
  DC().SaveData();
  EXPECT_EQ(DC().EquipedSkinNumber, -1);
  // The equipped number and the ball in play may differ: -1 leaves the last ball where it is, so
  // -1 must not be used as an index into the balls.
  EXPECT_EQ(BallInPlay(), 1);
  EXPECT_TRUE(PC().allBalls[1]->ActiveSelf());
  EXPECT_EQ(E().GetLog().CapturedTexts(LogType::Error), std::vector<std::string>{});
  // The next load with that save plays the scene's own ball.
  E().LoadScene(0);
  E().Step();
  EXPECT_EQ(DC().EquipedSkinNumber, -1);
  // The ball of skin 1 does not outlast the reload, because the save names no equipped skin from
  // which to restore it.
  EXPECT_EQ(BallInPlay(), 0);
}

}  // namespace
}  // namespace gametest
