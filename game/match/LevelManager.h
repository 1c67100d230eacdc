#pragma once

// The match: shared match state (statics that survive the scene load of every play), the clock,
// the result at full time, and the hand-over to progression, line-up and screens.
//
// Split by concern: LevelManager.cpp (state, clock, result), LevelManagerProgress.cpp (season,
// cups, coins), LevelManagerLineup.cpp (defenders, names, flags), LevelManagerScreens.cpp (the
// result and menu panels).

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
struct Sprite;
class TextLabel;
class PanelGroup;
class ImageWidget;
}  // namespace engine

namespace game {

class PlayerController;
class AdManager;

class LevelManager : public engine::Script {
 public:
  template <class T>
  using Handle = engine::Handle<T>;
  using SceneObject = engine::SceneObject;

  // --- shared match state: lives for the whole run; tests reset it with ResetStatics() ---
  static constexpr int GAME_STATE_PLAYING = 0;  // a play runs, or waits for its first tap
  static constexpr int GAME_STATE_SCORED = 1;   // the offense scored, or the match was won
  static constexpr int GAME_STATE_LOST = 2;     // the ball was lost, or the match was lost
  static int gameState;                         // one of GAME_STATE_*: how the current play stands
  static int yourScore;
  static int enemyScore;
  // Bounds of the stored progress, far above anything play reaches: a stored value beyond one
  // is taken as that bound, and sums stop there instead of overflowing.
  static constexpr int MAX_GOLD = 1000000000;
  static constexpr int MAX_SEASON = 1000000;  // keeps the overall level number inside an int
  static constexpr int MAX_STREAK = 1000000;
  static constexpr size_t MAX_NAME_BYTES = 256;
  static int Level;  // 1..40 once loaded; 0: no saved progress
  static int Gold;
  static std::string playerName;
  static bool inGame;    // a match is in progress
  static int winStreak;  // matches won in a row
  static const engine::Sprite* flagEnemy;
  static float timeLeft;       // match clock, seconds of scaled time
  static int round;            // stage of the cup: 0 round one .. 3 final
  static float difficulty;     // 1..3
  static float startDistance;  // the offense starts this many units before z = 100
  static std::string curEnemyName;
  static bool tied;          // full time came with the scores level: the next point decides
  static int rewardedCount;  // rewarded revives taken in this match
  static void ResetStatics();

  // --- instance state, fresh with every load ---
  std::vector<std::string> cups{"AMATEUR",  "SEMI-PRO", "BRONZE", "SILVER", "GOLD",
                                "PLATINUM", "DIAMOND",  "EARTH",  "GALAXY", "UNIVERSE"};
  std::vector<std::string> stages{"Round One", "Quater-Final", "Semi-Final", "Final"};
  std::vector<std::string> names;
  Handle<PlayerController> PC;
  int seasonN = 1;
  bool adDelay = false;  // the result panel is fully shown: ReloadScene may go on
  Handle<AdManager> AM;
  bool startedSearching = false;
  float passedTime = 0.0f;  // unscaled seconds since this load
  int roundedTime = 0;      // passedTime in whole seconds, for the analytics

  // --- scene references ---
  Handle<engine::TextLabel> timer;
  Handle<engine::TextLabel> score;
  Handle<engine::TextLabel> enemyName;
  Handle<engine::TextLabel> yourName;
  Handle<engine::PanelGroup> lost;
  Handle<engine::PanelGroup> win;
  Handle<engine::PanelGroup> menu;
  Handle<SceneObject> seasonObj;
  Handle<engine::PanelGroup> victory;
  Handle<engine::PanelGroup> failure;
  Handle<engine::TextLabel> victoryText;
  Handle<engine::TextLabel> loseText;
  Handle<engine::TextLabel> winText;
  Handle<engine::TextLabel> winTitle;  // title of the scored panel: what was scored
  Handle<engine::TextLabel> cupText;
  Handle<engine::TextLabel> nameField;
  Handle<engine::TextLabel> nameFieldPreview;
  Handle<engine::TextLabel> goldField;
  Handle<engine::TextLabel> posessionLose;
  Handle<SceneObject> loseBtnAd;
  Handle<SceneObject> loseDeclineAd;
  Handle<SceneObject> loseContinueBtn;
  Handle<engine::PanelGroup> top;
  Handle<engine::ImageWidget> smileWin, smileVictory, smileDefeat, smileLose;
  Handle<engine::PanelGroup> Search;
  Handle<engine::PanelGroup> gameMenu;
  Handle<engine::ImageWidget> stage1, stage2, stage3, stage4;
  std::vector<const engine::Sprite*> smileyWin;
  std::vector<const engine::Sprite*> smileyLose;
  Handle<engine::PanelGroup> Settings;
  Handle<engine::PanelGroup> Arrow;
  Handle<engine::PanelGroup> TapShoot;
  Handle<engine::PanelGroup> TDHelper;
  Handle<engine::ImageWidget> Flag;
  std::vector<engine::Template> Holders;
  std::vector<engine::Template> GKs;

  // --- hooks ---
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;

  // Match state, clock and result.
  void GetTime();
  void Reset(bool changeName);
  void StartLevel();
  void ReloadScene();
  void InitCallback();
  void OnHideGame(bool isGameShown);

  // Progression.
  void LoadData();
  void StartNewGame();
  void SaveData();
  void SaveName();
  void ChangeName();
  void ComputeDifficulty();
  void ReportLevelFinish(const std::string& result);
  // Every finished match goes into the run's report.
  void RecordMatch(const char* result);
  // Report, record and show the match-won or match-lost panel.
  void FinishMatch(const char* result, Handle<engine::PanelGroup> panel);
  void VictoryScreen();
  void DefeatScreen();

  // Line-up.
  void GenerateEnemies();
  void ReadNames();
  void PickName();
  void PickFlag();

  // Screens.
  void WinMenu(bool isField);
  void LoseMenu();
  void SetLoseText();
  void SetLoseTakeBacktext();
  void StartSearching();
  void OpenSettings();
  void CloseSettings();
  void ShowHelper();
  void HideHelper();
  void ShowTapShoot();
  void HideTapShoot();
  void ShowTDHelper();
  void HideTDHelper();
  engine::TimedSequence WinAppear();
  engine::TimedSequence LoseAppear();
  engine::TimedSequence DelayedLoseDeclineBtn();
  engine::TimedSequence ResultAppear(Handle<engine::PanelGroup> panel);  // VictoryAppear, FailureAppear
  engine::TimedSequence DisableMenu();
  engine::TimedSequence EnableSearching();
  engine::TimedSequence DisableSearching();
  engine::TimedSequence EnableGameMenu();
  engine::TimedSequence DisableGameMenu();
  engine::TimedSequence EnableC(Handle<engine::PanelGroup> en, float seconds);
  engine::TimedSequence DisableC(Handle<engine::PanelGroup> dis, float seconds);
  // Fades a panel in or out at `rate` alpha per second of scaled time.
  engine::TimedSequence FadeTo(Handle<engine::PanelGroup> group, float rate, bool in);

  // Ads and rating.
  void ShowRewarded();
  void ShowRate();
  void ShowRateTime();

  // Analytics.
  void ReportLevelStart();
  int OverallLevel() const;

 private:
  void ShowScore();
  const engine::Sprite* RandomOf(const std::vector<const engine::Sprite*>& list);
};

}  // namespace game
