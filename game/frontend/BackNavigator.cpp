#include "game/frontend/BackNavigator.h"

#include "engine/core/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/GUIController.h"
#include "game/match/LevelManager.h"

namespace game {

using namespace engine;

namespace {

bool Shown(const Handle<PanelGroup>& g) {
  const PanelGroup* p = g.Get();
  return p && p->Object().ActiveInHierarchy();
}

// At once, without a fade. Hiding leaves the group interactable, as the game's own fades do.
void Show(const Handle<PanelGroup>& g, bool on) {
  PanelGroup* p = g.Get();
  if (!p) return;
  p->Object().SetActive(on);
  p->SetAlpha(on ? 1.0f : 0.0f);
  if (on) p->SetInteractable(true);
}

// The screens of the front end that Back closes with their own back controls.
constexpr int SHOP_SCREEN = 1;
constexpr int FILL_SCREEN = 3;

}  // namespace

void BackNavigator::OnTick() {
  Input& in = GetEngine().GetInput();
  if (!in.BackPressed()) return;
  in.TakeBack();
  Back();
}

void BackNavigator::OnPause(bool paused) {
  if (paused && !paused_ && CanPause()) Pause();
}

void BackNavigator::OnDestroy() {
  // A scene load never happens while frozen, but nothing must leave the engine frozen behind.
  if (paused_) GetEngine().SetFrozen(false);
}

bool BackNavigator::Click(Button* b) {
  UiSystem* ui = GetEngine().Module<UiSystem>();
  return b && ui && b->Object().ActiveInHierarchy() && ui->Click(*b);
}

BackNavigator::Action BackNavigator::Back() {
  if (IsAskingToQuit()) {
    AnswerQuit(false);
    return Action::ClosedQuestion;
  }
  if (SettingsOpen() && Click(settingsClose.Get())) return Action::ClosedSettings;
  if (paused_) {
    Resume();
    return Action::Resumed;
  }
  if (GUIController* gc = GC.Get()) {
    if (gc->currentScreen == FILL_SCREEN && Click(fillClose.Get())) return Action::ClosedFill;
    if (gc->currentScreen == SHOP_SCREEN && Click(shopClose.Get())) return Action::ClosedShop;
  }
  if (LevelManager* lm = LM.Get()) {
    SceneObject* decline = lm->loseDeclineAd.Get();
    if (decline && Click(decline->GetComponent<Button>())) return Action::Declined;
  }
  if (CanPause()) {
    Pause();
    return Action::Paused;
  }
  LevelManager* lm = LM.Get();
  GUIController* gc = GC.Get();
  if (lm && gc && !LevelManager::inGame && gc->currentScreen == 0 && Shown(lm->menu) &&
      lm->menu->Alpha() >= 0.99f) {
    AskToQuit();
    return Action::AskedToQuit;
  }
  return Action::None;
}

bool BackNavigator::CanPause() const {
  const LevelManager* lm = LM.Get();
  return lm && LevelManager::inGame && LevelManager::gameState == LevelManager::GAME_STATE_PLAYING;
}

bool BackNavigator::IsAskingToQuit() const { return Shown(quitPanel); }

bool BackNavigator::SettingsOpen() const {
  const LevelManager* lm = LM.Get();
  return lm && Shown(lm->Settings);
}

void BackNavigator::Pause() {
  if (paused_) return;
  paused_ = true;
  GetEngine().SetFrozen(true);
  Show(pausePanel, true);
  GetEngine().GetLog().Info("Game paused");
}

void BackNavigator::Resume() {
  if (!paused_) return;
  if (settingsFromPause_) OnSettingsClosed();
  paused_ = false;
  GetEngine().SetFrozen(false);
  Show(pausePanel, false);
  GetEngine().GetLog().Info("Game resumed");
}

void BackNavigator::OpenSettingsFromPause() {
  LevelManager* lm = LM.Get();
  if (!paused_ || !lm) return;
  settingsFromPause_ = true;
  // The settings lie under the pause panel: it steps aside while they are up.
  Show(pausePanel, false);
  Show(lm->Settings, true);
}

void BackNavigator::OnSettingsClosed() {
  if (!settingsFromPause_) return;
  settingsFromPause_ = false;
  // The close control's own fade-out waits for the game's clock; the panel goes at once.
  if (LevelManager* lm = LM.Get()) Show(lm->Settings, false);
  if (paused_) Show(pausePanel, true);
}

void BackNavigator::AskToQuit() {
  Show(quitPanel, true);
  GetEngine().GetLog().Info("Asking whether to quit");
}

void BackNavigator::AnswerQuit(bool yes) {
  Show(quitPanel, false);
  if (!yes) return;
  GetEngine().GetLog().Info("Quit from the main menu");
  GetEngine().Prefs().Flush();
  GetEngine().RequestQuit();
}

}  // namespace game
