/*
 * Plays whole frames of the real scene and checks the clock, the end of a match, the tie, the top
 * bar, the menu and the search by the LevelManager statics and by what the panels and texts show.
 * The statics outlive a scene load, so a test writes a score or a time into them and then steps a
 * frame for the game to react. Where the clock has to run, the test first starts a match and taps
 * a teammate. A reload is only asked for by Restart and happens in the next step, so checks of the
 * new scene come after that step.
 */
#include <string>
#include <vector>

#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/defense/AIController.h"

#include "GameFixture.h"

using namespace engine;
using game::LevelManager;

namespace gametest {
namespace {

class Match : public GameFixture {};

TEST_F(Match, ClockTexts) {
  StartInMatch();
  // Seconds are cut, not rounded, and padded to two digits: 59.9 reads 0:59, 7.5 reads 0:07, and
  // 61.0 carries into the minutes as 1:01.
  struct Case {
    float timeLeft;
    const char* text;
  } cases[] = {{59.9f, "0:59"}, {7.5f, "0:07"}, {0.05f, "0:00"}, {61.0f, "1:01"}};
  E().GetTime().SetTimeScale(0.0f);  // GetTime subtracts the frame time: freeze it
  E().Step();
  for (auto c : cases) {
    LevelManager::timeLeft = c.timeLeft;
    LM().GetTime();
    EXPECT_EQ(LM().timer->Text(), c.text) << c.timeLeft;
  }
  // The last case left 61 seconds on the clock, so this also shows that the tie text wins over any
  // time left.
  LevelManager::tied = true;
  LM().GetTime();
  EXPECT_EQ(LM().timer->Text(), "TIE");
}

TEST_F(Match, AMissingSceneReferenceIsReportedByNameAndPlace) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  std::vector<std::string> failures;
  // The handler keeps a reference to the local vector, so it must not be called after this test
  // has returned.
  E().SetHookFailureHandler([&](const std::string& what) { failures.push_back(what); });
  E().Destroy(&LM().timer->Object());
  E().Step(2);  // gone at the end of the first frame; the clock's next tick follows the reference
  ASSERT_EQ(failures.size(), 1u);
  const std::string& what = failures[0];
  // The expected text stops at the colon before the line number, so edits that move the failing
  // line do not break the test.
  const std::string want = std::string(NullReference::MESSAGE) + ": timer (LevelManager.cpp:";
  EXPECT_NE(what.find(want), std::string::npos) << what;
  EXPECT_NE(what.find("GetTime"), std::string::npos) << what;
}

TEST_F(Match, FullTimeAtExactlyPointOneDecidesTheMatch) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  E().GetTime().SetTimeScale(0.0f);  // the next frames subtract nothing from the clock
  E().Step();
  LevelManager::yourScore = 2;
  // The limit itself counts as full time. With the clock frozen the value is still exactly 0.1
  // when the game compares it, which a running clock would not allow.
  LevelManager::timeLeft = 0.1f;
  E().Step();
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_SCORED);
  EXPECT_TRUE(LM().victory->Object().ActiveSelf());
  // Reset after the victory: a new match waits.
  EXPECT_FALSE(LevelManager::inGame);
  EXPECT_FLOAT_EQ(LevelManager::timeLeft, 59.9f);
  // A win raises the level by one, and that has happened by the frame that ends the match.
  EXPECT_EQ(LevelManager::Level, 4);
}

TEST_F(Match, ATieStopsTheClockAndALaterTouchdownDecidesIt) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  LevelManager::yourScore = 3;
  LevelManager::enemyScore = 3;
  // Just above the limit of 0.1, so a real tick has to cross it: one frame of 1/60 second takes
  // 0.11 to about 0.093.
  LevelManager::timeLeft = 0.11f;
  E().Step(2);
  EXPECT_TRUE(LevelManager::tied);
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_PLAYING);
  EXPECT_EQ(LM().timer->Text(), "TIE");
  float frozen = LevelManager::timeLeft;
  E().Step(30);
  // Compared exactly, because a tied match must subtract nothing at all from the clock.
  EXPECT_EQ(LevelManager::timeLeft, frozen);
  // A touchdown in the tie decides the match as a win on the frame the score changes.
  PC().Object().SetPosition({0, 0, 95.5f});
  // The wait ends on the frame that clears the tie, so the two checks below prove that the state
  // and the victory panel change in that same frame.
  ASSERT_TRUE(E().RunUntil([&] { return !LevelManager::tied; }, 120));
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_SCORED);
  EXPECT_TRUE(LM().victory->Object().ActiveSelf());
}

TEST_F(Match, ATiedMatchIsLostWhenTheOpponentScoresFirst) {
  StartInMatch();
  // Setting the flag directly skips running the clock down; one frame with unequal scores is then
  // enough to decide the match.
  LevelManager::tied = true;
  LevelManager::enemyScore = 1;
  E().Step();
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_LOST);
  EXPECT_FALSE(LevelManager::tied);
  EXPECT_TRUE(LM().failure->Object().ActiveSelf());
}

TEST_F(Match, TheTopBarMovesDownOnlyOnA2244PixelScreen) {
  struct Case {
    int height;
    float drop;
  } cases[] = {{2240, 0.0f}, {2244, 60.0f}, {2250, 0.0f}};
  for (auto c : cases) {
    TearDown();
    SetUp();
    // The size is set before the first step because that step loads the scene. At a height of 2244
    // the bar's centre is expected at 1122 - 60 = 1062.
    E().GetInput().SetScreenSize(1080, c.height);
    E().Step();
    // The top bar fills the canvas, so it is centred on the screen unless the rule moved it.
    EXPECT_NEAR(LM().top->Object().Position().y, c.height / 2.0f - c.drop, 0.5f) << c.height;
  }
}

TEST_F(Match, MenuStaysOnAFreshMatchAndHidesOnceThePlayHasRun) {
  LevelManager::inGame = true;
  LevelManager::timeLeft = 59.9f;
  prefs->Preload("Level", 3);
  E().Step();
  EXPECT_TRUE(LM().menu->Object().ActiveSelf());
  // One second less than the 59.9 of a full match marks the play as having run. The menu was shown
  // by the first load, so it takes a reload to see the other choice.
  LevelManager::timeLeft = 58.9f;
  PC().Restart();
  E().Step();
  EXPECT_FALSE(LM().menu->Object().ActiveSelf());
}

TEST_F(Match, AReloadForTheNextPlayKeepsTheMatchState) {
  StartInMatch();
  LevelManager::yourScore = 2;
  LevelManager::enemyScore = 1;
  LevelManager::timeLeft = 31.5f;
  std::string opponent = LevelManager::curEnemyName;
  PC().Restart();
  E().Step();
  EXPECT_EQ(E().LoadCount(), 2);
  EXPECT_EQ(LM().score->Text(), "2 : 1");
  EXPECT_EQ(LevelManager::curEnemyName, opponent);
  EXPECT_NEAR(LevelManager::timeLeft, 31.5f - 1.0f / 60.0f, 1e-4f);  // one frame in the create hook
  EXPECT_TRUE(LM().gameMenu->Object().ActiveSelf());
  EXPECT_FLOAT_EQ(LM().gameMenu->Alpha(), 1.0f);
  EXPECT_FALSE(PC().levelStarted);
  // Counted against the opponents now in the scene, so any left over from the first load would
  // show up as a difference.
  EXPECT_EQ(PC().numberOfEnemies, static_cast<int>(E().FindAll<game::AIController>().size()));
}

TEST_F(Match, ThePlayControlStartsAMatchThroughTheSearch) {
  prefs->Preload("Level", 3);
  E().Step();
  EXPECT_FALSE(LevelManager::inGame);
  LM().StartSearching();
  LM().StartSearching();  // a second press during the search does nothing
  EXPECT_TRUE(LM().Search->Object().ActiveSelf());
  // Allows four seconds at 60 frames a second.
  ASSERT_TRUE(E().RunUntil([] { return LevelManager::inGame; }, 60 * 4));
  // A count of one also proves that the second press did not start another search.
  EXPECT_EQ(prefs->GetInt("Count"), 1);
  EXPECT_GE(prefs->FlushCount(), 1);
  EXPECT_TRUE(LM().gameMenu->Object().ActiveSelf());
  EXPECT_FALSE(LevelManager::curEnemyName.empty());
  E().Step(120);
  EXPECT_FALSE(LM().menu->Object().ActiveSelf());
  EXPECT_FLOAT_EQ(LM().Search->Alpha(), 0.0f);
  EXPECT_FALSE(LM().Search->Object().Child(0)->ActiveSelf());
}

}  // namespace
}  // namespace gametest
