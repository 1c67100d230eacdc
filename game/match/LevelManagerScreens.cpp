// The game's panels: main menu, opponent search, pre-play screen, scored and possession-lost
// panels with the opponent's drive, match-won and match-lost panels, hints and settings.

#include <climits>

#include "engine/core/Format.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/StoredValues.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/defense/AIController.h"
#include "game/match/AdManager.h"
#include "game/match/GameServices.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "integration/analytics/LevelInfo.h"

namespace game {

using namespace engine;

namespace {
// WinMenu draws its index with a literal 8, so the size here and that bound must change together.
const char* const PRAISE[8] = {"EXCELLENT",   "AMAZING", "GREAT JOB",    "WONDERFUL",
                               "OUTSTANDING", "PERFECT", "UNBELIEVABLE", "INCREDIBLE"};

// An empty handle counts as inactive. WinMenu and LoseMenu ask this first, so a play that ends
// after the match is won changes neither score nor panels.
bool IsActive(const Handle<PanelGroup>& p) { return p && p->Object().ActiveInHierarchy(); }
}  // namespace

// Seasons count from 1: level 7 is 7 in season 1 and 87 in season 3.
int LevelManager::OverallLevel() const { return Level + 40 * (seasonN - 1); }

const Sprite* LevelManager::RandomOf(const std::vector<const Sprite*>& list) {
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(GetEngine().GetRandom().Range(0, static_cast<int>(list.size())))];
}

TimedSequence LevelManager::FadeTo(Handle<PanelGroup> group, float rate, bool in) {
  // A later fade of the same panel takes over: the pre-play screen's fade-out on a tap in its
  // very first frame would otherwise cancel its fade-in step for step, and it would stay up over
  // the whole play.
  const int ticket = Deref(group, "group").TakeFadeTicket();
  // The target test comes first: a panel already at its target does not change.
  for (;;) {
    // Looked up again each frame, as a reference held across the wait could outlive the panel.
    PanelGroup& g = Deref(group, "group");
    if (!g.FadeTicketCurrent(ticket)) break;
    if (in ? g.Alpha() >= 1.0f : g.Alpha() <= 0.0f) break;
    // The rate is alpha per second: 2 takes a hidden panel to full in half a second.
    g.SetAlpha(g.Alpha() + (in ? rate : -rate) * GetEngine().GetTime().DeltaTime());
    co_await WaitFrame{};
  }
}

void LevelManager::WinMenu(bool isField) {
  if (IsActive(victory)) return;
  Deref(win, "win").Object().SetActive(true);
  if (TextLabel* title = winTitle.Get()) title->SetText(isField ? "FIELD GOAL!" : "TOUCHDOWN!");
  // Must come before ShowScore. A field goal is worth one point and a touchdown two, the same as
  // for the opponent in SetLoseText.
  yourScore += isField ? 1 : 2;
  Deref(winText, "winText").SetText(PRAISE[GetEngine().GetRandom().Range(0, 8)]);
  if (const Sprite* s = RandomOf(smileyWin)) Deref(smileWin, "smileWin").SetSprite(s);
  ShowScore();
  StartSequence(WinAppear(), "WinAppear");
  if (RatePopup* rate = GameServices::Rate(GetEngine())) rate->RecordPlayTime();
}

TimedSequence LevelManager::WinAppear() {
  // Stays false through the pause and the whole fade, and turns true only when the panel is fully
  // visible.
  adDelay = false;
  co_await WaitSeconds(1.25f);
  co_await FadeTo(win, 1.0f, true);
  adDelay = true;
  AdManager* am = AM.Get();
  // One or the other: the rating request gets its turn only when no interstitial is ready.
  if (am && am->IsInterReady()) {
    ::LevelInfo li;
    li.LevelNumber = OverallLevel();
    am->ShowInter("Victory", li);
  } else {
    ShowRateTime();
  }
  co_await WaitFrame{};
}

void LevelManager::LoseMenu() {
  if (IsActive(victory)) return;
  Deref(lost, "lost").Object().SetActive(true);
  Deref(posessionLose, "posessionLose").SetText("POSSESSION LOST");
  AdManager* am = AM.Get();
  // With a rewarded ad ready the opponent's drive is not decided yet, and the panel offers the ad
  // first. Otherwise SetLoseText plays the drive out at once.
  if (am && am->IsRewardedReady()) {
    Deref(loseBtnAd, "loseBtnAd").SetActive(true);
    StartSequence(DelayedLoseDeclineBtn(), "DelayedLoseDeclineBtn");
    Deref(loseContinueBtn, "loseContinueBtn").SetActive(false);
  } else {
    SetLoseText();
  }
  if (const Sprite* s = RandomOf(smileyLose)) Deref(smileLose, "smileLose").SetSprite(s);
  StartSequence(LoseAppear(), "LoseAppear");
  if (RatePopup* rate = GameServices::Rate(GetEngine())) rate->RecordPlayTime();
}

TimedSequence LevelManager::DelayedLoseDeclineBtn() {
  // Hidden for the first second, so the ad button stands alone before the way to decline it
  // appears.
  Deref(loseDeclineAd, "loseDeclineAd").SetActive(false);
  co_await WaitSeconds(1.0f);
  Deref(loseDeclineAd, "loseDeclineAd").SetActive(true);
}

TimedSequence LevelManager::LoseAppear() {
  co_await FadeTo(lost, 1.0f, true);
  co_await WaitFrame{};
}

void LevelManager::SetLoseText() {
  Deref(loseBtnAd, "loseBtnAd").SetActive(false);
  Deref(loseDeclineAd, "loseDeclineAd").SetActive(false);
  Deref(loseContinueBtn, "loseContinueBtn").SetActive(true);
  // A low value means points for the opponent, so multiplying v makes a score less likely and
  // dividing makes it more likely. When the opponent leads by five or more, v is tripled.
  float v = GetEngine().GetRandom().Value();
  // The opponent scores less often while it leads, more often while it trails.
  if (yourScore + 4 < enemyScore)
    v *= 3.0f;
  else if (yourScore + 2 < enemyScore)
    v *= 2.0f;
  else if (yourScore < enemyScore)
    v *= 1.5f;
  // The scores cannot differ both ways, so at most one of the two chains changes v. Seven or more
  // behind, the opponent's v is at most a third.
  if (enemyScore + 6 < yourScore)
    v /= 3.0f;
  else if (enemyScore + 4 < yourScore)
    v *= 0.5f;
  else if (enemyScore + 2 < yourScore)
    v /= 1.5f;
  // At difficulty 2 this is 0.2: a touchdown below 0.23, a field goal below 0.56, nothing above.
  // With close scores that is 23, 33 and 44 percent. Tripling v cuts the chance of any points to
  // about 19 percent, while dividing it by three makes points certain.
  float t = difficulty / 10.0f;
  std::string text;
  if (v < t + 0.03f) {
    text = curEnemyName + " scored a touchdown";
    enemyScore += 2;
  } else if (v < t + 0.36f) {
    text = curEnemyName + " scored a field goal";
    enemyScore += 1;
  } else {
    text = curEnemyName + " couldn't score";
  }
  ShowScore();
  Deref(loseText, "loseText").SetText(text);
}

// The other outcome of a lost possession: no drive is drawn, so enemyScore stays as it was.
void LevelManager::SetLoseTakeBacktext() {
  rewardedCount += 1;
  Deref(posessionLose, "posessionLose").SetText("POSSESSION RECOVERED");
  ShowScore();
  if (const Sprite* s = RandomOf(smileyWin)) Deref(smileLose, "smileLose").SetSprite(s);
  Deref(loseText, "loseText").SetText("Your defense took the ball back!");
  Deref(loseBtnAd, "loseBtnAd").SetActive(false);
  Deref(loseDeclineAd, "loseDeclineAd").SetActive(false);
  Deref(loseContinueBtn, "loseContinueBtn").SetActive(true);
}

// Shared by the match-won and match-lost panels; adDelay turns true only after the fade is
// complete.
TimedSequence LevelManager::ResultAppear(Handle<PanelGroup> panel) {
  co_await FadeTo(panel, 1.0f, true);
  adDelay = true;
  co_await WaitFrame{};
}

void LevelManager::StartSearching() {
  // A second call would start the sequences again, and with them another GenerateEnemies on top of
  // the first line-up.
  if (startedSearching) return;
  startedSearching = true;
  StartSequence(DisableMenu(), "DisableMenu");
  Deref(Search, "Search").Object().SetActive(true);
  StartSequence(EnableSearching(), "EnableSearching");
  StartSequence(DisableSearching(), "DisableSearching");
}

TimedSequence LevelManager::DisableMenu() {
  co_await FadeTo(menu, 2.0f, false);
  Deref(menu, "menu").Object().SetActive(false);
  co_await WaitFrame{};
}

TimedSequence LevelManager::EnableSearching() {
  if (SceneObject* anim = Deref(Search, "Search").Object().Child(0)) anim->SetActive(true);
  co_await FadeTo(Search, 2.0f, true);
  co_await WaitFrame{};
}

TimedSequence LevelManager::DisableSearching() {
  // Even the shortest wait outlasts the half-second fade-in, so the search panel is normally fully
  // visible before it starts to go.
  co_await WaitSeconds(GetEngine().GetRandom().Range(1.5f, 3.0f));
  StartSequence(EnableGameMenu(), "EnableGameMenu");
  // Set to full at once, so the pre-play screen is already there as the search panel fades away,
  // and the fade-in in EnableGameMenu has nothing left to do.
  Deref(gameMenu, "gameMenu").SetAlpha(1.0f);
  co_await FadeTo(Search, 2.0f, false);
  if (SceneObject* anim = Deref(Search, "Search").Object().Child(0)) anim->SetActive(false);
  co_await WaitFrame{};
}

TimedSequence LevelManager::EnableGameMenu() {
  Preferences& prefs = GetEngine().Prefs();
  // An absent count reads as 0 and becomes 1; at INT_MAX the sum stays put instead of overflowing.
  prefs.SetInt(
      "Count",
      SaturatingAdd(ReadStoredInt(prefs, GetEngine().GetLog(), "LevelManager", "Count", 0, INT_MAX, 0).value,
                    1));
  prefs.Flush();
  ReportLevelStart();
  Deref(PC, "PC").Selection(true);
  // PlayerController::HandleTap ignores taps until this is true.
  inGame = true;
  GenerateEnemies();
  Deref(gameMenu, "gameMenu").Object().SetActive(true);
  Deref(yourName, "yourName").SetText(playerName);
  // The opponent is drawn only when none is set. Otherwise the name is kept, and the flag PickFlag
  // stored is put back on the picture.
  if (curEnemyName.empty()) PickName();
  Deref(enemyName, "enemyName").SetText(curEnemyName);
  if (flagEnemy) Deref(Flag, "Flag").SetSprite(flagEnemy);
  // Runs as its own sequence so that both panels fade together instead of one after the other.
  StartSequence(FadeTo(top, 2.0f, true), "EnableTop");
  co_await FadeTo(gameMenu, 2.0f, true);
  // Counted after GenerateEnemies, so the new defenders are included. StartPass divides by this
  // number: with four defenders a pass adds 0.0625 to energyMax.
  Deref(PC, "PC").numberOfEnemies = static_cast<int>(GetEngine().FindAll<AIController>().size());
  co_await WaitFrame{};
}

TimedSequence LevelManager::DisableGameMenu() {
  co_await FadeTo(gameMenu, 2.0f, false);
  Deref(gameMenu, "gameMenu").Object().SetActive(false);
  Deref(TDHelper, "TDHelper").Object().SetActive(false);
  co_await WaitFrame{};
}

// Counts its own alpha up from 0 whatever the panel shows now. The duration is a divisor and must
// be above zero: 0.5 at 60 frames a second gives steps of 1/30.
TimedSequence LevelManager::EnableC(Handle<PanelGroup> en, float seconds) {
  Deref(en, "en").Object().SetActive(true);
  float a = 0.0f;
  do {
    a += GetEngine().GetTime().DeltaTime() / seconds;
    Deref(en, "en").SetAlpha(a);
    co_await WaitFrame{};
  } while (a < 1.0f);
}

TimedSequence LevelManager::DisableC(Handle<PanelGroup> dis, float seconds) {
  float a = 1.0f;
  do {
    a -= GetEngine().GetTime().DeltaTime() / seconds;
    Deref(dis, "dis").SetAlpha(a);
    co_await WaitFrame{};
  } while (a > 0.0f);
  // Only after the last step, since switching the object off earlier would cut the fade short.
  Deref(dis, "dis").Object().SetActive(false);
}

void LevelManager::OpenSettings() { StartSequence(EnableC(Settings, 0.5f), "EnableC"); }
void LevelManager::CloseSettings() { StartSequence(DisableC(Settings, 0.5f), "DisableC"); }
void LevelManager::ShowHelper() { StartSequence(EnableC(Arrow, 0.5f), "EnableC"); }
void LevelManager::HideHelper() { StartSequence(DisableC(Arrow, 0.5f), "DisableC"); }
void LevelManager::ShowTapShoot() { StartSequence(EnableC(TapShoot, 0.5f), "EnableC"); }
void LevelManager::HideTapShoot() { StartSequence(DisableC(TapShoot, 0.5f), "DisableC"); }
void LevelManager::ShowTDHelper() { StartSequence(EnableC(TDHelper, 0.5f), "EnableC"); }
void LevelManager::HideTDHelper() { StartSequence(DisableC(TDHelper, 0.5f), "DisableC"); }

}  // namespace game
