// The season table on the real scene: what the store holds on a first run, what a won or lost
// match does to level, season, coins and streak, the cup caption and round pictures of a level,
// the roll-over of a stored level past the last cup, and the opponent's difficulty.

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Random.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"

#include "GameFixture.h"

using namespace engine;
using game::LevelManager;

namespace gametest {
namespace {

// One saved game as its four stored numbers, used both as the input of a case and as the expected
// result. The cases fill it by position, so a change in the order of the fields silently changes
// every table below.
struct Progress {
  int level;
  int season;
  int gold;
  // Wins in a row, not a total: a lost match sets it back to 0.
  int wins;
};

// The helpers work on the store and let the scene load from it, so a saved game has to be written
// before the step that loads. Checks then look at two places, the LevelManager values in memory
// and the stored numbers, since either could be updated without the other.
class Season : public GameFixture {
 protected:
  // A saved game as an earlier run left it; the next step loads the scene with it.
  void Save(Progress p) {
    prefs->Preload("Level", p.level);
    prefs->Preload("Season", p.season);
    prefs->Preload("Gold", p.gold);
    prefs->Preload("Wins", p.wins);
  }
  // The first play of a match with that saved game.
  void LoadInMatch(Progress p) {
    Save(p);
    // Has to be set before the step, because the load looks at this flag to tell a running match
    // from the menu.
    LevelManager::inGame = true;
    E().Step();
  }
  // Loads the scene once more with a changed saved game (and the statics as they are).
  void Reload(Progress p) {
    // The store is written before the restart so that the new load reads the changed numbers.
    // Scores and the in-match flag are not touched and carry over from the case before.
    Save(p);
    PC().Restart();
    E().Step();
  }
  // The match panel's continue control, once the panel may be continued: back to the menu.
  void ContinueToMenu() {
    // The panel may be continued only after a delay, for which this allows 240 frames. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(E().RunUntil([&] { return LM().adDelay; }, 240));
    int loads = E().LoadCount();
    LM().ReloadScene();
    E().Step();
    // ReloadScene only requests the load and the step carries it out; exactly one more load is
    // expected.
    ASSERT_EQ(E().LoadCount(), loads + 1);
  }
  // Reads the store and not the statics, so it shows what a later run of the game would find.
  Progress Stored() {
    return {prefs->GetInt("Level"), prefs->GetInt("Season"), prefs->GetInt("Gold"), prefs->GetInt("Wins")};
  }
  // Uses EXPECT and not ASSERT, so one failure reports every number that differs.
  void ExpectStored(Progress want, const std::string& what) {
    Progress got = Stored();
    EXPECT_EQ(got.level, want.level) << what;
    EXPECT_EQ(got.season, want.season) << what;
    EXPECT_EQ(got.gold, want.gold) << what;
    EXPECT_EQ(got.wins, want.wins) << what;
  }
  // The season caption: hidden in season 1, "Season n" from season 2 on.
  std::string SeasonCaption() {
    SceneObject* caption = LM().seasonObj.Get();
    // A missing caption and a hidden one both give an empty text, so callers can compare with ""
    // to mean that no season is shown.
    if (!caption || !caption->ActiveSelf()) return "";
    return caption->GetComponent<TextLabel>()->Text();
  }
  // The engine's own generator, the one the game draws from, so values queued here reach the
  // game's code.
  Random& Rng() { return E().GetRandom(); }
};

TEST_F(Season, AFirstRunStoresANewGame) {
  E().Step();
  // The types are checked apart from the values because a stored value of another type is handled
  // differently on the next load.
  EXPECT_TRUE(prefs->IsInt("Level"));
  EXPECT_TRUE(prefs->IsInt("Gold"));
  EXPECT_TRUE(prefs->IsInt("Season"));
  EXPECT_TRUE(prefs->IsInt("Wins"));
  ASSERT_TRUE(prefs->IsString("Name"));
  ExpectStored({1, 1, 100, 0}, "first run");
  EXPECT_EQ(prefs->GetString("Name"), "Player");
  EXPECT_EQ(LevelManager::Level, 1);
  EXPECT_EQ(LevelManager::Gold, 100);
  EXPECT_EQ(LM().seasonN, 1);
  EXPECT_EQ(LM().goldField->Text(), "100");
  EXPECT_EQ(LM().nameFieldPreview->Text(), "Player");
  // The first season is never captioned, even though its number is stored as 1.
  EXPECT_EQ(SeasonCaption(), "");
}

TEST_F(Season, ASavedGameIsLoadedAsItIsAndTheNameEntryIsStored) {
  Save({13, 2, 0, 3});
  prefs->Preload("Name", "Ann");
  E().Step();
  // No new game: a saved level keeps an empty purse and the stored name.
  ExpectStored({13, 2, 0, 3}, "saved game");
  EXPECT_EQ(LevelManager::Gold, 0);
  EXPECT_EQ(LevelManager::winStreak, 3);
  EXPECT_EQ(LevelManager::playerName, "Ann");
  EXPECT_EQ(LM().nameFieldPreview->Text(), "Ann");
  EXPECT_EQ(SeasonCaption(), "Season 2");

  // ChangeName takes the text from the entry field and updates the store, the static and the
  // preview at once, with no reload in between.
  LM().nameField->SetText("Zed");
  LM().ChangeName();
  EXPECT_EQ(prefs->GetString("Name"), "Zed");
  EXPECT_EQ(LevelManager::playerName, "Zed");
  EXPECT_EQ(LM().nameFieldPreview->Text(), "Zed");
}

TEST_F(Season, AWonMatchMovesOnAndPays) {
  // A win pays 100 coins within a cup, 200 when it finishes a cup and 500 when it finishes the
  // season. Cups are four levels long: level 3 to 4 stays in the same cup and takes 100 to 200,
  // level 4 to 5 enters the next one and takes 100 to 300. Level 40 is the last, so it goes back
  // to level 1 with the season raised by one, and 50 coins become 550.
  struct Case {
    Progress before;
    const char* message;
    Progress after;
    const char* nextCup;
    const char* nextCaption;
  } cases[] = {
      {{3, 1, 100, 2}, "You move to the next round!", {4, 1, 200, 3}, "AMATEUR LEAGUE CUP", ""},
      {{4, 1, 100, 0},
       "Congratulations! You qualified for SEMI-PRO Cup",
       {5, 1, 300, 1},
       "SEMI-PRO LEAGUE CUP",
       ""},
      {{36, 1, 0, 5},
       "Congratulations! You qualified for UNIVERSE Cup",
       {37, 1, 200, 6},
       "UNIVERSE LEAGUE CUP",
       ""},
      {{40, 1, 100, 0},
       "Congratulations! You are the champion of Season 1",
       {1, 2, 600, 1},
       "AMATEUR LEAGUE CUP",
       "Season 2"},
      {{40, 2, 50, 9},
       "Congratulations! You are the champion of Season 2",
       {1, 3, 550, 10},
       "AMATEUR LEAGUE CUP",
       "Season 3"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh engine and scene, so load counts and panels from the case before
    // cannot leak in.
    TearDown();
    SetUp();
    LoadInMatch(c.before);
    std::string opponent = LevelManager::curEnemyName;
    // Without this the later check for an empty name would also pass if no opponent had ever been
    // chosen.
    ASSERT_FALSE(opponent.empty());
    FinishAtFullTime(2, 0);
    EXPECT_EQ(LevelManager::gameState, 1) << c.message;
    EXPECT_TRUE(LM().victory->Object().ActiveSelf()) << c.message;
    EXPECT_EQ(LM().victoryText->Text(), c.message);
    EXPECT_EQ(LevelManager::Level, c.after.level) << c.message;
    EXPECT_EQ(LM().seasonN, c.after.season) << c.message;
    EXPECT_EQ(LevelManager::Gold, c.after.gold) << c.message;
    EXPECT_EQ(LevelManager::winStreak, c.after.wins) << c.message;
    // The statics were checked above; this makes sure the same result was saved at the moment of
    // the win, before the player continues.
    ExpectStored(c.after, c.message);
    EXPECT_EQ(LM().goldField->Text(), std::to_string(c.after.gold)) << c.message;
    // The match is over and the next one is against someone new.
    EXPECT_FALSE(LevelManager::inGame);
    EXPECT_EQ(LevelManager::curEnemyName, "") << c.message;

    // The cup and season captions are checked after the reload, when the scene has been built for
    // the new level.
    ContinueToMenu();
    EXPECT_TRUE(LM().menu->Object().ActiveSelf()) << c.message;
    EXPECT_EQ(LM().cupText->Text(), c.nextCup) << c.message;
    EXPECT_EQ(SeasonCaption(), c.nextCaption) << c.message;
  }
}

TEST_F(Season, ALostMatchOnlyBreaksTheStreakAndTheSameOpponentIsMetAgain) {
  // A first level, the last level of a cup, the last level of a season and a later season: the
  // places where a win would do something special must all stay put on a loss.
  Progress cases[] = {{1, 1, 100, 0}, {4, 1, 250, 3}, {40, 1, 900, 7}, {21, 3, 40, 1}};
  for (Progress before : cases) {
    TearDown();
    SetUp();
    std::string what = "level " + std::to_string(before.level) + " season " + std::to_string(before.season);
    LoadInMatch(before);
    std::string opponent = LevelManager::curEnemyName;
    // Only the pointer is kept and later compared, so the check after the reload asks for the very
    // same sprite and not for one that looks alike.
    const Sprite* flag = LevelManager::flagEnemy;
    ASSERT_FALSE(opponent.empty());
    std::string cup = LM().cupText->Text();
    FinishAtFullTime(0, 1);
    EXPECT_EQ(LevelManager::gameState, 2) << what;
    EXPECT_TRUE(LM().failure->Object().ActiveSelf()) << what;
    EXPECT_FALSE(LM().victory->Object().ActiveSelf()) << what;
    EXPECT_EQ(LevelManager::Level, before.level) << what;
    EXPECT_EQ(LM().seasonN, before.season) << what;
    EXPECT_EQ(LevelManager::Gold, before.gold) << what;
    EXPECT_EQ(LevelManager::winStreak, 0) << what;
    // The streak is the one number a loss changes; level, season and coins must be stored as they
    // were.
    ExpectStored({before.level, before.season, before.gold, 0}, what);
    EXPECT_FALSE(LevelManager::inGame);
    // Unlike a win, which empties the name, a loss leaves it set. The in-match flag is cleared all
    // the same, so the player goes through the menu and the search again.
    EXPECT_EQ(LevelManager::curEnemyName, opponent) << what;

    // The replay: same level, same cup, and the search finds the same opponent under his flag.
    ContinueToMenu();
    EXPECT_EQ(LM().cupText->Text(), cup) << what;
    // The search runs in full even though the opponent is already known, so this shows that it
    // does not draw a new one over the kept name and flag.
    LM().StartSearching();
    ASSERT_TRUE(E().RunUntil([] { return LevelManager::inGame; }, 60 * 4)) << what;
    EXPECT_EQ(LevelManager::curEnemyName, opponent) << what;
    EXPECT_EQ(LM().enemyName->Text(), opponent) << what;
    EXPECT_EQ(LevelManager::flagEnemy, flag) << what;
    EXPECT_EQ(LM().Flag->GetSprite(), flag) << what;
    EXPECT_EQ(LevelManager::Level, before.level) << what;
  }
}

TEST_F(Season, AStoredLevelPastTheLastCupStartsTheNextSeason) {
  // However far past 40 the stored level is, the result is level 1 of the very next season. Level
  // 57 in season 3 gives level 1 in season 4, not level 17.
  struct Case {
    Progress stored;
    int nextSeason;
  } cases[] = {{{41, 1, 300, 2}, 2}, {{57, 3, 10, 0}, 4}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    std::string what = "stored level " + std::to_string(c.stored.level);
    Save(c.stored);
    E().Step();
    EXPECT_EQ(LevelManager::Level, 1) << what;
    EXPECT_EQ(LM().seasonN, c.nextSeason) << what;
    // The corrected level and season are written back at once, while coins and streak are left
    // alone: the roll-over is not a won match and pays nothing.
    ExpectStored({1, c.nextSeason, c.stored.gold, c.stored.wins}, what);
    EXPECT_EQ(LM().cupText->Text(), "AMATEUR LEAGUE CUP") << what;
    // The scene is loaded again, now in the new season.
    E().Step();
    EXPECT_EQ(E().LoadCount(), 2) << what;
    EXPECT_EQ(LevelManager::Level, 1) << what;
    EXPECT_EQ(LM().seasonN, c.nextSeason) << what;
    EXPECT_EQ(SeasonCaption(), "Season " + std::to_string(c.nextSeason)) << what;
    // The stored level is in range by now, so no further load may follow. If the correction were
    // not saved, each load would ask for another one.
    E().Step(5);
    EXPECT_EQ(E().LoadCount(), 2) << what;
  }
}

TEST_F(Season, TheCupCaptionNamesTheCupOfTheLevel) {
  // The levels sit on the edges of the cups. The cup's index is (level - 1) / 4 in whole numbers,
  // so level 4 gives 0 and level 5 gives 1, while 36 gives 8 and 37 gives 9.
  struct Case {
    int level;
    const char* caption;
  } cases[] = {{1, "AMATEUR LEAGUE CUP"},  {4, "AMATEUR LEAGUE CUP"}, {5, "SEMI-PRO LEAGUE CUP"},
               {12, "BRONZE LEAGUE CUP"},  {36, "GALAXY LEAGUE CUP"}, {37, "UNIVERSE LEAGUE CUP"},
               {40, "UNIVERSE LEAGUE CUP"}};
  // Reload restarts through the player control of a loaded scene, so one load has to come before
  // the loop.
  Save({2, 1, 100, 0});
  E().Step();
  for (auto c : cases) {
    Reload({c.level, 1, 100, 0});
    EXPECT_EQ(LM().cupText->Text(), c.caption) << c.level;
  }
}

TEST_F(Season, TheRoundPicturesShowTheRoundsReached) {
  // The round counts from 0 within a cup and is (level - 1) % 4: level 6 gives 5 % 4 = 1, and
  // level 8, the last of its cup, gives 3.
  struct Case {
    int level;
    int round;
  } cases[] = {{6, 1}, {1, 0}, {39, 2}, {8, 3}, {2, 1}};
  Save({3, 1, 100, 0});
  E().Step();
  for (auto c : cases) {
    Reload({c.level, 1, 100, 0});
    EXPECT_EQ(LevelManager::round, c.round) << c.level;
    ImageWidget* pictures[4] = {LM().stage1.Get(), LM().stage2.Get(), LM().stage3.Get(), LM().stage4.Get()};
    for (int k = 1; k <= 4; ++k) {
      ImageWidget& reached = *pictures[k - 1];
      // Each picture carries its counterpart for a round not yet reached as its first child.
      // Exactly one of the two is enabled, so both are checked.
      ImageWidget* ahead = reached.Object().Child(0)->GetComponent<ImageWidget>();
      ASSERT_NE(ahead, nullptr);
      // The current round counts as reached. At level 6 the round is 1, so pictures 1 and 2 are on
      // and 3 and 4 show their child instead.
      bool isReached = k <= c.round + 1;
      EXPECT_EQ(reached.Enabled(), isReached) << "level " << c.level << " picture " << k;
      EXPECT_EQ(ahead->Enabled(), !isReached) << "level " << c.level << " child picture " << k;
    }
  }
}

TEST_F(Season, TheDifficultyFollowsPlaceStreakScoreAndChance) {
  // One place in the season, one score and one scripted draw r, which together fix the result
  // completely.
  struct Case {
    Progress at;
    int yours, theirs;
    float r;
    // The base is a quarter for each win in a row, at most 1, plus a fifth of the lead; being
    // behind adds nothing. Level 10 with one win, a score of 5:2 and r = 0.4 gives 0.6 + 0.25 +
    // 0.167 + 1 + 0.2 - 0.2, about 2.02. Results are held to at most 3, and levels 1 and 2 are
    // then raised to the power 0.6, which makes them easier.
    float
        expected;  // the formula's terms: base + round / 6 + 1 + (season - 1) / 2 + cup / 10 + (r - 0.5) * 2
  } cases[] = {
      // Level 1 of season 1, no streak, first play: 2r clamped to [1, 2], then to the power 0.6.
      {{1, 1, 100, 0}, 0, 0, 0.0f, 1.0f},
      {{1, 1, 100, 0}, 0, 0, 0.5f, 1.0f},
      {{1, 1, 100, 0}, 0, 0, 0.75f, std::pow(1.5f, 0.6f)},
      {{1, 1, 100, 0}, 0, 0, 1.0f, std::pow(2.0f, 0.6f)},
      // Level 40, streak of four or more, level scores: 3.4 + (r - 0.5) * 2 clamped to [2.4, 3].
      {{40, 1, 100, 4}, 0, 0, 0.0f, 2.4f},
      {{40, 1, 100, 4}, 2, 2, 0.1f, 2.6f},
      {{40, 1, 100, 9}, 0, 0, 0.2f, 2.8f},
      {{40, 1, 100, 4}, 0, 0, 0.3f, 3.0f},
      {{40, 1, 100, 4}, 0, 0, 1.0f, 3.0f},
      // Trailing by four counts as level scores; leading by three adds 3 / 5.
      {{10, 1, 100, 1}, 0, 4, 0.4f, 0.25f + 1 / 6.0f + 1 + 0.2f + (0.4f - 0.5f) * 2},
      {{10, 1, 100, 1}, 3, 3, 0.4f, 0.25f + 1 / 6.0f + 1 + 0.2f + (0.4f - 0.5f) * 2},
      {{10, 1, 100, 1}, 5, 2, 0.4f, 0.6f + 0.25f + 1 / 6.0f + 1 + 0.2f + (0.4f - 0.5f) * 2},
      // Level 2 still takes the power, whatever the season.
      {{2, 2, 100, 0}, 0, 0, 0.5f, std::pow(1 / 6.0f + 1 + 0.5f, 0.6f)},
      {{3, 2, 100, 1}, 0, 0, 0.2f, 0.25f + 2 / 6.0f + 1 + 0.5f + (0.2f - 0.5f) * 2},
      {{20, 3, 100, 2}, 0, 0, 0.0f, 0.5f + 3 / 6.0f + 1 + 1.0f + 0.4f - 1.0f},
      {{20, 3, 100, 2}, 0, 0, 0.9f, 3.0f},
  };
  Save({5, 1, 100, 0});
  E().Step();
  for (const auto& c : cases) {
    Reload(c.at);
    // Set after the reload and followed by a direct call, because the load has already worked out
    // a difficulty from the scores of the case before.
    LevelManager::yourScore = c.yours;
    LevelManager::enemyScore = c.theirs;
    // Queued only now, since draws made during the reload would otherwise use the value up.
    Rng().QueueValue(c.r);
    LM().ComputeDifficulty();
    // An empty queue shows that the value was really drawn, and the next check that the script
    // itself reported no failure. Without them a result could match by luck.
    EXPECT_EQ(Rng().QueuedCount(), 0u);
    EXPECT_EQ(Rng().ScriptFailure(), "");
    // Ends the script before the next case reloads the scene, so that the load draws freely again.
    Rng().EndScript();
    EXPECT_NEAR(LevelManager::difficulty, c.expected, 1e-5f)
        << "level " << c.at.level << " season " << c.at.season << " wins " << c.at.wins << " score "
        << c.yours << ":" << c.theirs << " r " << c.r;
  }
}

TEST_F(Season, EveryLoadRecomputesTheDifficultyFromTheRunningScore) {
  LoadInMatch({1, 1, 100, 0});
  // Level 1 with level scores gives 2r held to 1 to 2, and the power 0.6 turns that into 1 to
  // about 1.52. The draw is not scripted here, so only the range can be checked.
  EXPECT_GE(LevelManager::difficulty, 1.0f);
  EXPECT_LE(LevelManager::difficulty, std::pow(2.0f, 0.6f) + 1e-6f);
  // Fifteen points ahead: base 3 whatever the draw, so the top of the range, to the power 0.6.
  LevelManager::yourScore = 15;
  PC().Restart();
  E().Step();
  // A lead of 15 adds 15 / 5 = 3. Even the lowest draw gives 3 + 1 - 1 = 3, which is already the
  // upper bound, so the result is exact without a script.
  EXPECT_FLOAT_EQ(LevelManager::difficulty, std::pow(3.0f, 0.6f));
  // Fifteen behind: no reduction, back to the range of level scores.
  LevelManager::yourScore = 0;
  // The own score had to go back to 0 first, or the two fifteens would make level scores and not a
  // deficit.
  LevelManager::enemyScore = 15;
  PC().Restart();
  E().Step();
  EXPECT_GE(LevelManager::difficulty, 1.0f);
  EXPECT_LE(LevelManager::difficulty, std::pow(2.0f, 0.6f) + 1e-6f);
}

TEST_F(Season, AbsurdStoredNumbersAreHeldInRangeAndAWinCannotOverflowThem) {
  // Each number is tried at a limit and then followed by a win, which adds to it. A value out of
  // range is pulled to the nearest bound on load: the lowest int as a level becomes 1, and the win
  // makes it 2. Gold 50 below its bound is valid, so it loads without a message, and the 100 coins
  // of the win stop at MAX_GOLD.
  struct Case {
    const char* what;
    Progress stored;
    const char* key;  // named by the one line about it
    Progress afterWin;
  } cases[] = {
      {"gold near the int limit", {3, 1, INT_MAX - 100, 0}, "\"Gold\"", {4, 1, LevelManager::MAX_GOLD, 1}},
      {"gold just under the bound",
       {3, 1, LevelManager::MAX_GOLD - 50, 0},
       nullptr,
       {4, 1, LevelManager::MAX_GOLD, 1}},
      {"a streak at the int limit", {3, 1, 100, INT_MAX}, "\"Wins\"", {4, 1, 200, LevelManager::MAX_STREAK}},
      {"a season at the int limit",
       {40, INT_MAX, 100, 0},
       "\"Season\"",
       {1, LevelManager::MAX_SEASON, 600, 1}},
      {"a season at the lowest int", {3, INT_MIN, 100, 0}, "\"Season\"", {4, 1, 200, 1}},
      {"a level at the lowest int", {INT_MIN, 1, 100, 0}, "\"Level\"", {2, 1, 200, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Capturing starts before the load because the messages about stored values are written while
    // the scene loads.
    E().GetLog().SetCapture(true);
    LoadInMatch(c.stored);
    if (c.key) {
      // Exactly one line, so a bad value is neither passed over in silence nor reported again and
      // again.
      EXPECT_EQ(E().GetLog().CountContaining(c.key), 1);
    } else {
      EXPECT_EQ(E().GetLog().CountContaining("the stored"), 0);
    }
    // Must stay positive even with the season held at MAX_SEASON, where a sum that ran over the
    // int range could turn negative.
    EXPECT_GE(LM().OverallLevel(), 1);
    FinishAtFullTime(2, 0);
    EXPECT_EQ(LevelManager::gameState, 1);
    ExpectStored(c.afterWin, c.what);
  }
}

TEST_F(Season, TheMatchCountStopsAtTheIntLimit) {
  // A search normally adds one to this count. At INT_MAX that addition would overflow a signed
  // int, which is undefined in C++, so the value has to stay where it is.
  prefs->Preload("Count", INT_MAX);
  Save({5, 1, 100, 0});
  E().Step();
  LM().StartSearching();
  ASSERT_TRUE(E().RunUntil([] { return LevelManager::inGame; }, 60 * 4));
  EXPECT_EQ(prefs->GetInt("Count"), INT_MAX);
}

TEST_F(Season, AStoredValueOfTheWrongTypeIsAWarningNeverANewGame) {
  // A value that cannot be read falls back on its own, and the others keep what was saved. With a
  // bad level the game is at level 1 but still has 555 coins, season 3 and the name Ann; a new
  // game would have 100 coins and the name Player.
  struct Case {
    const char* key;
    std::function<void()> check;
  } cases[] = {
      {"Level",
       [this] {
         EXPECT_EQ(LevelManager::Level, 1);
         EXPECT_EQ(LevelManager::Gold, 555);
         EXPECT_EQ(LM().seasonN, 3);
         EXPECT_EQ(LevelManager::winStreak, 2);
         EXPECT_EQ(LevelManager::playerName, "Ann");
       }},
      {"Gold",
       [] {
         EXPECT_EQ(LevelManager::Level, 13);
         // The fallback for coins is 0, not the 100 of a new game.
         EXPECT_EQ(LevelManager::Gold, 0);
         EXPECT_EQ(LevelManager::playerName, "Ann");
       }},
      {"Season", [this] { EXPECT_EQ(LM().seasonN, 1); }},
      {"Wins", [] { EXPECT_EQ(LevelManager::winStreak, 0); }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.key);
    TearDown();
    SetUp();
    E().GetLog().SetCapture(true);
    Save({13, 3, 555, 2});
    prefs->Preload("Name", "Ann");
    // Comes after Save so that the text replaces the number just stored under the same key.
    prefs->Preload(c.key, "twelve");
    E().Step();
    const auto warnings = E().GetLog().CapturedTexts(LogType::Warning);
    int naming = 0;
    // Each comparison adds 0 or 1, so this counts the warnings that name the key in quotes.
    for (const auto& w : warnings) naming += w.find("\"" + std::string(c.key) + "\"") != std::string::npos;
    EXPECT_EQ(naming, 1) << ::testing::PrintToString(warnings);
    EXPECT_NE(prefs->GetString("Name"), "Player") << "no new game";
    c.check();
  }
  // A name of the wrong type or past any real length is the default name, with a warning.
  for (std::string bad : {std::string(300, 'n'), std::string("\xff\xfe")}) {
    TearDown();
    SetUp();
    E().GetLog().SetCapture(true);
    Save({13, 3, 555, 2});
    prefs->Preload("Name", bad);
    E().Step();
    EXPECT_EQ(LevelManager::playerName, "Player");
    // Only the name is replaced; the coins show that the rest of the saved game was still loaded.
    EXPECT_EQ(LevelManager::Gold, 555);
    EXPECT_EQ(E().GetLog().CountContaining("\"Name\""), 1);
  }
}

}  // namespace
}  // namespace gametest
