/*
 * Runs the match clock and decides the result. The creation hook sets the play state and draws
 * score and time; the start hook loads progress, then prepares difficulty, names and, during a
 * match, the line-up and top bar. Each tick counts down while a play runs, and at the end shows a
 * result or declares a tie. Score, clock and tie are statics, so a match carries on through the
 * scene loads between its plays.
 */
#include "game/match/LevelManager.h"

#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/defense/AIController.h"
#include "game/match/AdManager.h"
#include "game/match/GameServices.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

int LevelManager::gameState = LevelManager::GAME_STATE_PLAYING;
int LevelManager::yourScore = 0;
int LevelManager::enemyScore = 0;
int LevelManager::Level = 0;
int LevelManager::Gold = 0;
std::string LevelManager::playerName = "Player";
bool LevelManager::inGame = false;
int LevelManager::winStreak = 0;
const Sprite* LevelManager::flagEnemy = nullptr;
float LevelManager::timeLeft = 59.9f;
int LevelManager::round = 0;
float LevelManager::difficulty = 1.0f;
float LevelManager::startDistance = 60.0f;
std::string LevelManager::curEnemyName;
bool LevelManager::tied = false;
int LevelManager::rewardedCount = 0;

// Repeats the initial values above; a static added or changed there needs the same here.
void LevelManager::ResetStatics() {
  gameState = GAME_STATE_PLAYING;
  yourScore = 0;
  enemyScore = 0;
  Level = 0;
  Gold = 0;
  playerName = "Player";
  inGame = false;
  winStreak = 0;
  flagEnemy = nullptr;
  timeLeft = 59.9f;
  round = 0;
  difficulty = 1.0f;
  startDistance = 60.0f;
  curEnemyName.clear();
  tied = false;
  rewardedCount = 0;
}

void LevelManager::ShowScore() { Deref(score, "score").SetText(Format("{0} : {1}", yourScore, enemyScore)); }

void LevelManager::OnCreate() {
  RegisterMethod("ReloadScene", [this] { ReloadScene(); });
  RegisterMethod("StartSearching", [this] { StartSearching(); });

  // The social network: report an activation, or initialise it first.
  if (SocialNetwork* social = GameServices::Social(GetEngine())) {
    if (social->IsInitialized()) {
      social->ActivateApp();
    } else {
      // The callbacks hold a handle because they may run after this scene's manager is gone.
      Handle<LevelManager> self(this);
      social->Init(
          [self] {
            if (LevelManager* lm = self.Get()) lm->InitCallback();
          },
          [self](bool shown) {
            if (LevelManager* lm = self.Get()) lm->OnHideGame(shown);
          });
    }
  }
  // The static still holds the last play's outcome after a reload, and the clock would not run in
  // that state.
  gameState = GAME_STATE_PLAYING;
  ShowScore();
  // Draws the clock but also takes one frame's time off it. A fresh 59.9 less an ordinary frame
  // stays above 59, so the test below leaves the menu open.
  GetTime();
  if (timeLeft < 59.0f) Deref(menu, "menu").Object().SetActive(false);  // a match is under way
  // The one phone whose status bar covers the top bar.
  if (GetEngine().GetInput().ScreenHeight() == 2244) {
    SceneObject& t = Deref(top, "top").Object();
    t.SetPosition(t.Position() - Vector3(0, 60, 0));
  }
}

void LevelManager::InitCallback() {
  SocialNetwork* social = GameServices::Social(GetEngine());
  if (social && social->IsInitialized())
    social->ActivateApp();
  else
    GetEngine().GetLog().Info("Failed to Initialize the Facebook SDK");
}

void LevelManager::OnHideGame(bool isGameShown) {
  // A scale of 0 also halts the match clock, which counts scaled time.
  GetEngine().GetTime().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void LevelManager::OnStart() {
  Engine& e = GetEngine();
  PC = e.FindFirst<PlayerController>();
  AM = e.FindFirst<AdManager>();
  LoadData();
  Deref(goldField, "goldField").SetText(ToText(Gold));
  if (seasonN >= 2) {
    Deref(seasonObj, "seasonObj").SetActive(true);
    if (auto* label = seasonObj->GetComponent<TextLabel>()) label->SetText("Season " + ToText(seasonN));
  } else {
    Deref(seasonObj, "seasonObj").SetActive(false);
  }
  ComputeDifficulty();
  ReadNames();
  if (inGame) {
    GenerateEnemies();
    // Counted after GenerateEnemies, so that the new line-up is included.
    Deref(PC, "PC").numberOfEnemies = static_cast<int>(e.FindAll<AIController>().size());
    PC->Selection(true);
    // The name is static: picked once, it stays through the match's reloads until Reset(true)
    // clears it.
    if (curEnemyName.empty()) PickName();
    Deref(enemyName, "enemyName").SetText(curEnemyName);
    Deref(yourName, "yourName").SetText(playerName);
    if (flagEnemy) Deref(Flag, "Flag").SetSprite(flagEnemy);
    Deref(top, "top").SetAlpha(1.0f);
    Deref(gameMenu, "gameMenu").Object().SetActive(true);
    gameMenu->SetAlpha(1.0f);
  }
}

void LevelManager::OnTick() {
  PlayerController* pc = PC.Get();
  // The clock stands still before the play starts, after it is decided and during a tie.
  if (gameState == GAME_STATE_PLAYING && pc && pc->levelStarted && !tied) {
    GetTime();
    // At 0.1 the display already reads 0:00.
    if (timeLeft <= 0.1f) {
      if (yourScore > enemyScore) {
        VictoryScreen();
        // Leaving the playing state keeps the next tick from showing the result again.
        gameState = GAME_STATE_SCORED;
      } else if (enemyScore > yourScore) {
        DefeatScreen();
        gameState = GAME_STATE_LOST;
      } else {
        tied = true;
        Deref(timer, "timer").SetText("TIE");
      }
    }
  }
  // A tied match is decided on the first frame the scores differ, whatever the play is doing.
  if (tied) {
    if (yourScore > enemyScore) {
      VictoryScreen();
      gameState = GAME_STATE_SCORED;
      // This block does not look at gameState, so clearing tied is what stops it from repeating
      // the result.
      tied = false;
    } else if (enemyScore > yourScore) {
      DefeatScreen();
      gameState = GAME_STATE_LOST;
      tied = false;
    }
  }
  // Unscaled, so it goes on counting while OnHideGame holds the time scale at 0.
  passedTime += GetEngine().GetTime().UnscaledDeltaTime();
  roundedTime = Mathf::RoundToInt(passedTime);
}

void LevelManager::GetTime() {
  timeLeft -= GetEngine().GetTime().DeltaTime();
  // Rounded down to whole seconds: 59.9 shows 0:59, and 9.4 gives 9, padded to 0:09.
  int t = static_cast<int>(std::floor(timeLeft));
  int minutes = t / 60;
  int seconds = t - static_cast<int>(std::floor(static_cast<float>(minutes) * 60.0f));
  std::string secondsText = ToText(seconds);
  if (seconds >= 0 && seconds <= 9) secondsText = "0" + secondsText;
  // A reload during a tie still subtracts time, but the text stays "TIE".
  Deref(timer, "timer").SetText(tied ? std::string("TIE") : ToText(minutes) + ":" + secondsText);
}

// Clears the match but leaves Level, round, winStreak and Gold alone. With changeName false the
// opponent's name is kept for the next match.
void LevelManager::Reset(bool changeName) {
  timeLeft = 59.9f;
  if (changeName) curEnemyName.clear();
  Deref(goldField, "goldField").SetText(ToText(Gold));
  yourScore = 0;
  enemyScore = 0;
  tied = false;
  inGame = false;
  rewardedCount = 0;
}

void LevelManager::StartLevel() {
  // Two separate sequences: the second is started without waiting for the first to finish.
  StartSequence(DisableGameMenu(), "DisableGameMenu");
  StartSequence(DisableC(TDHelper, 0.5f), "DisableC");
}

void LevelManager::ReloadScene() {
  // A call before adDelay is set is dropped, not remembered, so it has to be made again.
  if (adDelay) Deref(PC, "PC").Restart();
}

}  // namespace game
