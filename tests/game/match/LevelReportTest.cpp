// The game's level start and finish reports as the analytics backends receive them: the real
// scene with the publisher layer running on fake SDKs, in later seasons, where the reported
// level runs on from the season's 40.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/PanelGroup.h"
#include "integration/bootstrap/IntegrationSubsystem.h"
#include "sdk/FakeSdks.h"

#include "GameFixture.h"

using namespace engine;
using game::LevelManager;

namespace gametest {
namespace {

namespace Subsystem = Qel::Client::Integration::Runtime::Subsystem;

class LevelReport : public GameFixture {
 protected:
  sdk::FakeSdks fakes;
  float matchStart = 0.0f;  // scaled seconds since start in the frame the match began

  void SetUp() override {
    Subsystem::ResetIntegrationStatics();
    GameFixture::SetUp();
    E().GetLog().SetCapture(true);
    fakes = sdk::MakeFakeSdks(E());
    Subsystem::RegisterWithEngine(E(), fakes.Set());
  }
  void TearDown() override {
    GameFixture::TearDown();
    Subsystem::ResetIntegrationStatics();
  }

  // The main menu of a saved game, left open until the analytics service reaches its backends
  // (a couple of seconds after the tracking answer).
  void OpenMenu(int level, int season) {
    prefs->Preload("Level", level);
    prefs->Preload("Season", season);
    prefs->Preload("Gold", 100);
    E().Step(240);
  }
  // The play control, then the search, until the match has begun.
  void StartMatch() {
    fakes.appMetrica->Clear();
    fakes.appsFlyer->Clear();
    LM().StartSearching();
    ASSERT_TRUE(E().RunUntil([] { return LevelManager::inGame; }, 60 * 4));
    matchStart = E().GetTime().TimeSinceStart();
  }
  void ContinueToMenu() {
    ASSERT_TRUE(E().RunUntil([&] { return LM().adDelay; }, 240));
    LM().ReloadScene();
    E().Step();
    ASSERT_TRUE(LM().menu->Object().ActiveSelf());
  }

  // Positions in the AppMetrica stand-in's calls of the reports of one event.
  std::vector<size_t> Reports(const std::string& event) const {
    std::vector<size_t> at;
    const auto& calls = fakes.appMetrica->Calls();
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].name == "ReportEvent" && calls[i].args.at(0) == event) at.push_back(i);
    return at;
  }
  bool FlushedRightAfter(size_t call) const {
    const auto& calls = fakes.appMetrica->Calls();
    return call + 1 < calls.size() && calls[call + 1].name == "SendEventsBuffer";
  }
  int AppsFlyerEvents() const {
    int n = 0;
    for (const auto& c : fakes.appsFlyer->Calls())
      if (c.name == "SendEvent") ++n;
    return n;
  }

  // What a level event carries: the empty A/B group, the level keys with only the number set,
  // then the event's own entries.
  static sdk::EventParams LevelParams(int number, std::initializer_list<sdk::EventParams::Entry> own) {
    sdk::EventParams p;
    p.Add("ab_group", std::string());
    p.Add("level_number", number);
    p.Add("level_name", std::string());
    p.Add("level_count", 0);
    p.Add("level_diff", std::string());
    p.Add("level_loop", 0);
    p.Add("level_random", false);
    p.Add("level_type", std::string());
    for (const auto& [key, value] : own) p.Add(key, value);
    return p;
  }
  static std::string LevelInfoText(int number) {
    return "LevelNumber: " + std::to_string(number) +
           ", LevelName: , LevelCount: 0, LevelDiff: , LevelLoop: 0, LevelRandom: False, LevelType: ";
  }
};

TEST_F(LevelReport, AMatchStartIsCountedFlushedAndReportedWithTheOverallLevel) {
  struct Case {
    int level, season;
    int overall;
  } cases[] = {{3, 2, 43}, {1, 2, 41}, {40, 2, 80}, {7, 1, 7}, {12, 4, 132}};
  for (auto c : cases) {
    TearDown();
    SetUp();
    std::string what = "level " + std::to_string(c.level) + " season " + std::to_string(c.season);
    prefs->Preload("Count", 5);
    OpenMenu(c.level, c.season);
    ASSERT_TRUE(Reports("level_start").empty()) << what;
    StartMatch();

    // The count of matches on this device survives a crash right after the start.
    EXPECT_EQ(prefs->GetInt("Count"), 6) << what;
    std::vector<std::string> unflushed = prefs->KeysWrittenSinceFlush();
    EXPECT_EQ(std::count(unflushed.begin(), unflushed.end(), "Count"), 0) << what;
    prefs->DiscardUnflushed();
    EXPECT_EQ(prefs->GetInt("Count"), 6) << what;

    std::vector<size_t> starts = Reports("level_start");
    ASSERT_EQ(starts.size(), 1u) << what;
    EXPECT_EQ(fakes.appMetrica->Calls()[starts[0]].params,
              LevelParams(c.overall, {{"game_mode", std::string("levels")}}))
        << what;
    EXPECT_TRUE(FlushedRightAfter(starts[0])) << what;
    EXPECT_EQ(AppsFlyerEvents(), 0) << what;
    EXPECT_TRUE(E().GetLog().Contains("[ANALYTICS] -> LevelStart - level_info: " + LevelInfoText(c.overall) +
                                      ", game_mode: levels, analyticType: All"))
        << what;
  }
}

TEST_F(LevelReport, TheFinishReportsTheResultAndTheSecondsOfTheLastPlay) {
  struct Case {
    int level, season;
    int yours, theirs;
    int overall;
    const char* result;
    int nextOverall;  // reported by the start of the next match
  } cases[] = {
      {3, 2, 2, 0, 43, "win", 44},  {3, 2, 0, 1, 43, "lose", 43}, {4, 2, 1, 0, 44, "win", 45},
      {40, 2, 1, 0, 80, "win", 81}, {1, 2, 0, 2, 41, "lose", 41}, {40, 1, 3, 1, 40, "win", 41},
  };
  for (auto c : cases) {
    TearDown();
    SetUp();
    std::string what =
        "level " + std::to_string(c.level) + " season " + std::to_string(c.season) + " " + c.result;
    OpenMenu(c.level, c.season);
    StartMatch();
    E().Step(90);
    // The next play of the same match: the progress counts from this load, in unscaled seconds.
    PC().Restart();
    E().Step();
    ASSERT_EQ(E().LoadCount(), 2) << what;
    E().GetTime().SetTimeScale(0.5f);
    E().Step(240);
    FinishAtFullTime(c.yours, c.theirs);
    ASSERT_NE(LevelManager::gameState, 0);
    int matchSeconds = static_cast<int>(E().GetTime().TimeSinceStart()) - static_cast<int>(matchStart);

    EXPECT_EQ(Reports("level_start").size(), 1u) << what;
    std::vector<size_t> finishes = Reports("level_finish");
    ASSERT_EQ(finishes.size(), 1u) << what;
    // 242 frames of this load had gone by: about 4.03 s, while the scaled clock saw half of it.
    EXPECT_EQ(fakes.appMetrica->Calls()[finishes[0]].params,
              LevelParams(c.overall, {{"game_mode", std::string("levels")},
                                      {"result", std::string(c.result)},
                                      {"time", matchSeconds},
                                      {"progress", 4},
                                      {"continue", 0}}))
        << what;
    EXPECT_TRUE(FlushedRightAfter(finishes[0])) << what;
    EXPECT_EQ(AppsFlyerEvents(), 0) << what;
    EXPECT_TRUE(E().GetLog().Contains("[ANALYTICS] -> LevelFinish - level_info: " + LevelInfoText(c.overall) +
                                      ", game_mode: levels, result: " + c.result +
                                      ", time: " + std::to_string(matchSeconds) +
                                      ", progress: 4, continue: 0, analyticType: All"))
        << what;

    ContinueToMenu();
    E().GetTime().SetTimeScale(1.0f);
    StartMatch();
    std::vector<size_t> next = Reports("level_start");
    ASSERT_EQ(next.size(), 1u) << what;
    EXPECT_EQ(fakes.appMetrica->Calls()[next[0]].params,
              LevelParams(c.nextOverall, {{"game_mode", std::string("levels")}}))
        << what;
  }
}

}  // namespace
}  // namespace gametest
