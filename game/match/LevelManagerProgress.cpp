// Season, cups, rounds, coins and the difficulty.

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/StoredValues.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

namespace {
// Four levels share a cup: levels 1 to 4 give 0, level 5 gives 1, level 40 gives 9. The floor
// sends level 0 to -1, where a plain cast would give 0.
int CupIndex(int level) { return static_cast<int>(std::floor(static_cast<float>(level - 1) * 0.25f)); }
}  // namespace

void LevelManager::LoadData() {
  Preferences& prefs = GetEngine().Prefs();
  Log& log = GetEngine().GetLog();
  // The store is input like any file: each value is checked on its own, and one that cannot be
  // used is replaced with a warning. Only a level that is absent or 0 starts a new game: a
  // progress that is damaged in one value keeps the others.
  StoredInt level = ReadStoredInt(prefs, log, "LevelManager", "Level", INT_MIN, INT_MAX, 1);
  Level = level.value;
  // The read above lets the whole int range through, so a negative level ends up here. It becomes
  // 1 and not 0, because 0 would take the new-game branch below and overwrite the coins, season
  // and name.
  if (Level < 0) {
    log.Error(Format("LevelManager: the stored \"Level\" {0} is not a level; using 1", Level));
    Level = 1;
  }
  Gold = ReadStoredInt(prefs, log, "LevelManager", "Gold", 0, MAX_GOLD, 0).value;
  // Read as 0 when absent (a new game then writes 1); only a stored value is held to 1 and up.
  seasonN = prefs.HasKey("Season")
                ? ReadStoredInt(prefs, log, "LevelManager", "Season", 1, MAX_SEASON, 1).value
                : 0;
  playerName = ReadStoredString(prefs, log, "LevelManager", "Name", MAX_NAME_BYTES, "Player");
  winStreak = ReadStoredInt(prefs, log, "LevelManager", "Wins", 0, MAX_STREAK, 0).value;
  Deref(nameFieldPreview, "nameFieldPreview").SetText(playerName);
  if (Level == 0) {
    StartNewGame();
  } else {
    // Zero-based place within the cup. Level 7 gives 6 % 4 = 2, so the first three stage pictures
    // are on and only the fourth shows its child image instead.
    round = (Level - 1) % 4;
    Handle<ImageWidget> pictures[4] = {stage1, stage2, stage3, stage4};
    const char* const pictureNames[4] = {"stage1", "stage2", "stage3", "stage4"};
    for (int k = 1; k <= 4; ++k) {
      ImageWidget& img = Deref(pictures[k - 1], pictureNames[k - 1]);
      img.SetEnabled(k <= round + 1);
      if (SceneObject* child = img.Object().Child(0))
        if (auto* ahead = child->GetComponent<ImageWidget>()) ahead->SetEnabled(k > round + 1);
    }
    // A season is 40 levels, ten cups of four. A stored 41 becomes level 1 of the next season and
    // is saved before the restart is asked for.
    if (Level > 40) {
      Level = 1;
      seasonN = std::min(SaturatingAdd(seasonN, 1), MAX_SEASON);
      SaveData();
      Deref(PC, "PC").Restart();
    }
    // Taken after the roll-over, so a stored 41 shows the first cup's name.
    int cup = std::clamp(CupIndex(Level), 0, 9);
    Deref(cupText, "cupText").SetText(cups[static_cast<size_t>(cup)] + std::string(" LEAGUE CUP"));
  }
}

void LevelManager::StartNewGame() {
  Level = 1;
  Gold = 100;
  seasonN = 1;
  winStreak = 0;
  playerName = "Player";
  // SaveData writes the four numbers only; the name needs its own call.
  SaveData();
  SaveName();
}

void LevelManager::SaveData() {
  Preferences& prefs = GetEngine().Prefs();
  prefs.SetInt("Level", Level);
  prefs.SetInt("Gold", Gold);
  prefs.SetInt("Season", seasonN);
  prefs.SetInt("Wins", winStreak);
}

void LevelManager::SaveName() {
  GetEngine().Prefs().SetString("Name", playerName);
  Deref(nameFieldPreview, "nameFieldPreview").SetText(playerName);
}

void LevelManager::ChangeName() {
  playerName = Deref(nameField, "nameField").Text();
  SaveName();
}

// Call this once the level, season, streak and scores are up to date. Example: level 7 of season
// 1, two wins in a row, two points ahead. The base is 0.4 + 0.5, the round adds 2/6, the constant
// 1 and the cup 0.1, about 2.33 in all. The random part then shifts that by up to 1 either way
// before the clamp.
void LevelManager::ComputeDifficulty() {
  round = Level > 0 ? (Level - 1) % 4 : 0;
  float streak = Mathf::Clamp(static_cast<float>(winStreak) * 0.25f, 0.0f, 1.0f);
  int margin = yourScore - enemyScore;
  // Only a lead counts: a player who is behind keeps the streak part and gets nothing taken off.
  float base = margin >= 0 ? static_cast<float>(margin) / 5.0f + streak : streak;
  float r = GetEngine().GetRandom().Value();
  float cup = static_cast<float>(std::max(0, CupIndex(std::max(Level, 1))));
  difficulty = base + static_cast<float>(round) / 6.0f + 1.0f + static_cast<float>(seasonN - 1) * 0.5f +
               cup * 0.1f + (r - 0.5f) * 2.0f;
  // The upper limit matters to GenerateEnemies, whose random spacing bound is (3 - d) * 10 and
  // would turn negative above 3.
  difficulty = Mathf::Clamp(difficulty, 1.0f, 3.0f);
  // Softens the first two levels: 3 drops to about 1.93 while 1 stays 1. The clamp has to come
  // first, since a power below one would raise a value under 1.
  if (Level <= 2) difficulty = std::pow(difficulty, 0.6f);
}

void LevelManager::RecordMatch(const char* result) {
  GetEngine().Stats().AddEntry("matches", {{"level", OverallLevel()},
                                           {"opponent", curEnemyName},
                                           {"your_score", yourScore},
                                           {"enemy_score", enemyScore},
                                           {"result", result}});
}

// Has to run before the caller moves Level or seasonN on, because both reports take their level
// number from OverallLevel().
void LevelManager::FinishMatch(const char* result, Handle<PanelGroup> panel) {
  RecordMatch(result);
  ReportLevelFinish(result);
  // The match panel replaces a play's result panel that may be on screen.
  Deref(panel, "panel").Object().SetActive(true);
  if (win && win->Object().ActiveSelf()) win->Object().SetActive(false);
  if (lost && lost->Object().ActiveSelf()) lost->Object().SetActive(false);
}

void LevelManager::VictoryScreen() {
  FinishMatch("win", victory);
  round = (Level - 1) % 4;
  // The cup's last match. Level 4 has cup index 0 and qualifies for cups[1]; level 40 has index 9,
  // no cup follows, and the season is won.
  if (round == 3) {
    int c = CupIndex(Level);
    int bonus;
    if (c + 1 < 10) {
      Deref(victoryText, "victoryText")
          .SetText("Congratulations! You qualified for " + cups[static_cast<size_t>(c + 1)] + " Cup");
      Level += 1;
      bonus = 200;
    } else {
      // Built before seasonN goes up, so the text names the season just won.
      Deref(victoryText, "victoryText")
          .SetText("Congratulations! You are the champion of Season " + ToText(seasonN));
      Level = 1;
      seasonN = std::min(SaturatingAdd(seasonN, 1), MAX_SEASON);
      bonus = 500;
    }
    winStreak = std::min(SaturatingAdd(winStreak, 1), MAX_STREAK);
    // The sum saturates before the cap is applied, so a large balance cannot wrap round to a
    // negative one that would slip under MAX_GOLD.
    Gold = std::min(SaturatingAdd(Gold, bonus), MAX_GOLD);
    SaveData();
  } else {
    Level += 1;
    winStreak = std::min(SaturatingAdd(winStreak, 1), MAX_STREAK);
    Gold = std::min(SaturatingAdd(Gold, 100), MAX_GOLD);
    SaveData();
    Deref(victoryText, "victoryText").SetText("You move to the next round!");
  }
  // With no pictures to draw from, the panel keeps the sprite it has.
  if (!smileyWin.empty())
    Deref(smileVictory, "smileVictory")
        .SetSprite(smileyWin[static_cast<size_t>(
            GetEngine().GetRandom().Range(0, static_cast<int>(smileyWin.size())))]);
  StartSequence(ResultAppear(victory), "VictoryAppear");
  Deref(PC, "PC").TimeOut();
  Reset(true);
}

void LevelManager::DefeatScreen() {
  FinishMatch("lose", failure);
  // A defeat changes only the streak here, not the level, season or coins, so "Wins" is the one
  // value written.
  winStreak = 0;
  GetEngine().Prefs().SetInt("Wins", 0);
  if (!smileyLose.empty())
    Deref(smileDefeat, "smileDefeat")
        .SetSprite(smileyLose[static_cast<size_t>(
            GetEngine().GetRandom().Range(0, static_cast<int>(smileyLose.size())))]);
  StartSequence(ResultAppear(failure), "FailureAppear");
  Deref(PC, "PC").TimeOut();
  Reset(false);
}

}  // namespace game
