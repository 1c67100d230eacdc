// Back (Escape, a phone's back key) on every screen of the real scene, and the pause it opens
// during a play or when the app leaves the foreground.

#include <functional>
#include <string>

#include "engine/core/Input.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextEntry.h"
#include "game/frontend/BackNavigator.h"
#include "game/offense/PlayerController.h"

#include "FrontendFixture.h"

using namespace engine;
using game::BackNavigator;
using game::LevelManager;

namespace gametest {
namespace {

// Drives the real scene to a given screen, sends one Back press through the input system and
// checks what BackNavigator made of it. A table covers the screens one by one, each on a freshly
// loaded scene, and the separate tests cover text entry, quitting and the loss of the foreground.
// The helpers build on each other: InPlay starts a match's play, PlayRunning sets it moving, and
// InPlayWithAds prepares the adverts. Pausing is checked both as the navigator's own state and as
// the engine being frozen, since the panel and the halted game must go together.
class Back : public FrontendFixture {
 protected:
  // Searched for on each call, because the table reloads the scene between cases and a kept
  // reference would point into the old one.
  BackNavigator& Nav() { return *E().FindFirst<BackNavigator>(); }
  // Needs every parent to be active as well, so a button inside a closed panel counts as not
  // shown; so does a path that leads nowhere.
  bool Shown(const std::string& path) {
    SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  // The key only takes effect in the frame that reads it, so the press and one Step belong
  // together.
  void PressBack() {
    E().GetInput().PressKey(Key::Escape);
    E().Step();
  }
  void InMenu() {
    // The first skin is equipped and the other six are not owned, with 300 gold and skin 1 filled
    // to 25 percent. It is stored before the first Step so that the scene starts as a returning
    // player's.
    SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 300, 1, 25);
    E().Step(2);
  }
  // A play with the ads service up and both kinds of advert ready.
  void InPlayWithAds() {
    InPlay();
    E().Step(240);
    fakes.ads->interstitialReady = true;
    fakes.ads->rewardedReady = true;
    fakes.ads->RaiseSdkInitialized();
    E().Step(3);
  }
  // A match's play as the menu leaves it: the menu has faded out (the fixture's start skips that).
  void InPlay() {
    StartInMatch();
    LM().menu->Object().SetActive(false);
  }
  void PlayRunning() {
    InPlay();
    E().Step(3);
    // The tap on a teammate is what sets the play going; until then the scene is on the pre-play
    // screen.
    TapOn(*Teammate(1));
    E().Step(30);
    // A failed ASSERT leaves only this helper and not its caller, so the table looks at
    // HasFatalFailure afterwards.
    ASSERT_TRUE(PC().levelStarted);
  }
};

// Each case names a screen, a way to reach it and the state expected after the loop's single
// press. Where a case needs Back twice, as for closing the quit question, reach makes the first
// press itself.
TEST_F(Back, DoesWhatThePlayerExpectsOnEveryScreen) {
  struct Case {
    const char* where;
    std::function<void()> reach;
    std::function<void()> expectAfter;  // checked a second after the press
  } cases[] = {
      {"main menu: asks whether to quit", [this] { InMenu(); },
       [this] {
         EXPECT_TRUE(Nav().IsAskingToQuit());
         EXPECT_TRUE(Shown("QuitQuestion/Card/Yes"));
         EXPECT_FALSE(E().QuitRequested());
         EXPECT_FALSE(E().Frozen());
       }},
      {"quit question: NO",
       [this] {
         InMenu();
         PressBack();
       },
       [this] {
         EXPECT_FALSE(Nav().IsAskingToQuit());
         EXPECT_FALSE(E().QuitRequested());
         EXPECT_TRUE(Shown("Menu/Play"));
       }},
      {"settings from the menu: closes them",
       [this] {
         InMenu();
         // Opened over the menu, so a press handled twice would close the settings and also ask to
         // quit; the checks below rule that out.
         LM().OpenSettings();
         E().Step(40);
       },
       [this] {
         EXPECT_FALSE(Nav().SettingsOpen());
         EXPECT_FALSE(Nav().IsAskingToQuit()) << "one press, one step back";
       }},
      {"shop: back to the menu",
       [this] {
         InMenu();
         GC().OpenShop();
         E().Step(40);
       },
       [this] {
         EXPECT_EQ(GC().currentScreen, 0);
         EXPECT_FALSE(Shown("Shop"));
         EXPECT_TRUE(Shown("Menu/Play"));
         EXPECT_FALSE(Nav().IsAskingToQuit());
       }},
      {"fill screen: back to the menu",
       [this] {
         InMenu();
         GC().OpenFillScreen();
         E().Step(40);
         ASSERT_EQ(GC().currentScreen, 3);
       },
       [this] {
         EXPECT_EQ(GC().currentScreen, 0);
         EXPECT_FALSE(Shown("Fill"));
         EXPECT_FALSE(Nav().IsAskingToQuit());
       }},
      {"opponent search: nothing",
       [this] {
         InMenu();
         ASSERT_TRUE(Press("Menu/Play"));
         E().Step(5);
       },
       [this] {
         EXPECT_FALSE(Nav().IsAskingToQuit());
         EXPECT_FALSE(Nav().IsPaused());
         // The press must not have cancelled the search either, so the case runs three seconds
         // more and expects the match to begin.
         E().Step(180);
         EXPECT_TRUE(LevelManager::inGame) << "the search went on to the match";
       }},
      {"pre-play screen: pauses", [this] { InPlay(); },
       [this] {
         EXPECT_TRUE(Nav().IsPaused());
         EXPECT_TRUE(E().Frozen());
         EXPECT_TRUE(Shown("Pause/Card/Resume"));
       }},
      {"play running: pauses", [this] { PlayRunning(); },
       [this] {
         EXPECT_TRUE(Nav().IsPaused());
         EXPECT_TRUE(E().Frozen());
       }},
      {"pause panel: resumes",
       [this] {
         PlayRunning();
         PressBack();
       },
       [this] {
         EXPECT_FALSE(Nav().IsPaused());
         EXPECT_FALSE(E().Frozen());
         EXPECT_FALSE(Shown("Pause"));
       }},
      {"settings over the pause: back to the pause",
       [this] {
         PlayRunning();
         PressBack();
         // The engine is already frozen by the pause here, so this also relies on buttons working
         // while the game stands still.
         ASSERT_TRUE(Press("Pause/Card/Settings"));
         E().Step();
         ASSERT_TRUE(Nav().SettingsOpen());
       },
       [this] {
         EXPECT_FALSE(Nav().SettingsOpen());
         EXPECT_TRUE(Shown("Pause/Card/Resume"));
         // Only the upper panel may go: the game stays frozen because the pause beneath is still
         // open.
         EXPECT_TRUE(E().Frozen());
       }},
      {"possession lost with the revive offer: declines it",
       [this] {
         InPlayWithAds();
         LevelManager::gameState = LevelManager::GAME_STATE_LOST;
         LM().LoseMenu();
         // The decline button is not there at once. The frames let the panel bring it up, and the
         // assertion after them makes sure the press has something to decline.
         E().Step(200);
         ASSERT_TRUE(LM().loseDeclineAd->ActiveInHierarchy());
       },
       [this] {
         // Declining takes both advert buttons away and leaves the plain continue button, so the
         // player is not stuck on the panel.
         EXPECT_FALSE(LM().loseDeclineAd->ActiveSelf());
         EXPECT_FALSE(LM().loseBtnAd->ActiveSelf());
         EXPECT_TRUE(LM().loseContinueBtn->ActiveSelf());
         EXPECT_FALSE(Nav().IsPaused());
       }},
      {"scored panel: nothing",
       [this] {
         InPlay();
         LevelManager::gameState = LevelManager::GAME_STATE_SCORED;
         // The state is set by hand and the panel opened directly, which spares the test from
         // playing on to a score.
         LM().WinMenu(false);
         E().Step(60);
       },
       [this] {
         EXPECT_TRUE(LM().win->Object().ActiveInHierarchy());
         EXPECT_FALSE(Nav().IsPaused());
         EXPECT_FALSE(E().Frozen());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Each case discards the scene of the one before, and the first discards the one the test
    // framework has just set up. Without this a pause or an open panel would carry over into the
    // next case.
    TearDown();
    SetUp();
    c.reach();
    // An ASSERT inside reach returns only from its lambda, so the loop must stop here itself;
    // pressing Back on a screen that was never reached would give misleading failures.
    if (HasFatalFailure()) return;
    PressBack();
    E().Step(60);
    c.expectAfter();
  }
}

TEST_F(Back, EscapeWhileTypingTheNameOnlyGivesUpTheTyping) {
  InMenu();
  LM().OpenSettings();
  E().Step(40);
  SceneObject* box = Find("Settings/Card/NameBox");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(Ui().FocusByUser(*box->GetComponent<TextEntry>()));
  E().GetInput().TypeText("zz");
  // Lets the entry take in the typed letters before Escape arrives in a later frame.
  E().Step();
  // The focused entry uses up this press, so the settings behind it must stay open.
  PressBack();
  E().Step(60);
  EXPECT_FALSE(box->GetComponent<TextEntry>()->Focused());
  EXPECT_TRUE(Nav().SettingsOpen());
  PressBack();
  E().Step(60);
  EXPECT_FALSE(Nav().SettingsOpen()) << "the next press closes them";
}

TEST_F(Back, YesOnTheQuitQuestionFlushesTheStoreAndEndsTheRun) {
  InMenu();
  PressBack();
  prefs->SetInt("Gold", 301);  // something not yet flushed
  int flushes = prefs->FlushCount();
  ASSERT_TRUE(Press("QuitQuestion/Card/Yes"));
  EXPECT_TRUE(E().QuitRequested());
  EXPECT_EQ(prefs->FlushCount(), flushes + 1);
  // With no keys left over, the flush is known to have come after the gold was written, which the
  // count alone would not show.
  EXPECT_TRUE(prefs->KeysWrittenSinceFlush().empty());
}

TEST_F(Back, LeavingTheForegroundInAPlayPausesUntilThePlayerResumes) {
  PlayRunning();
  game::PlayerController& pc = PC();
  E().SetPaused(true);
  E().Step();  // delivers the pause: the last frame that moves
  ASSERT_TRUE(Nav().IsPaused());
  // The snapshot is taken after the frame that delivers the pause, since that frame still moves
  // things and an earlier one would not match. The flush made on leaving is already in the count
  // for the same reason.
  float clock = LevelManager::timeLeft;
  Vector3 offense = E().FindObject("Players")->Position();
  Vector3 ball = pc.ball->Position();
  double gameTime = E().GetTime().TimeSinceStartPrecise();
  int flushes = prefs->FlushCount();
  // Half a second away and then two seconds back in the foreground: neither the wait nor the
  // return may move the clock, the players or the ball, so the comparisons are exact.
  E().Step(30);
  E().SetPaused(false);  // back in the foreground: still paused, and it says so
  E().Step(120);
  EXPECT_TRUE(E().Frozen());
  EXPECT_TRUE(Shown("Pause/Card/Resume"));
  EXPECT_EQ(LevelManager::timeLeft, clock);
  EXPECT_EQ(E().FindObject("Players")->Position(), offense);
  EXPECT_EQ(pc.ball->Position(), ball);
  EXPECT_EQ(E().GetTime().TimeSinceStartPrecise(), gameTime);
  EXPECT_EQ(prefs->FlushCount(), flushes) << "flushed once, when it left";
  // A real tap at the button's place, so it also shows that nothing lies over Resume and that the
  // pointer works while frozen.
  TapOnControl("Pause/Card/Resume");
  E().Step(60);
  EXPECT_FALSE(E().Frozen());
  EXPECT_FALSE(Shown("Pause"));
  // A second of frames has run since the tap; asking for just over half of it leaves room for the
  // resume to take hold.
  EXPECT_LT(LevelManager::timeLeft, clock - 0.5f);
  EXPECT_GT(E().FindObject("Players")->Position().z, offense.z);
}

TEST_F(Back, LeavingTheForegroundOutsideAPlayOpensNoPause) {
  InMenu();
  E().SetPaused(true);
  E().Step();
  E().SetPaused(false);
  // The return gets a frame of its own, so a pause opened on coming back would be caught as well
  // as one opened on leaving.
  E().Step();
  EXPECT_FALSE(Nav().IsPaused());
  EXPECT_FALSE(E().Frozen());
}

}  // namespace
}  // namespace gametest
