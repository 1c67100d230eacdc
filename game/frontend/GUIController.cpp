/*
 * Switches the numbered screens, fades their panel groups and spends gold. Opening or closing a
 * screen only queues its group in one of the two fade lists; AnimateGUI then moves the alphas tick
 * by tick. Several operations also have the data controller save its coins, so DC must be set
 * before they run.
 */
#include "game/frontend/GUIController.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/DataController.h"
#include "game/match/LevelManager.h"

namespace game {

using namespace engine;

namespace {

template <class List>
bool Contains(const List& list, const PanelGroup* g) {
  return std::any_of(list.begin(), list.end(), [g](const Handle<PanelGroup>& h) { return h.Get() == g; });
}

template <class List>
void Remove(List& list, const PanelGroup* g) {
  std::erase_if(list, [g](const Handle<PanelGroup>& h) { return h.Get() == g; });
}

}  // namespace

// Null for an empty handle or an object without a panel group. AddToFadeIn and AddToFadeOut ignore
// null, so such a screen is skipped.
PanelGroup* GUIController::GroupOf(const Handle<SceneObject>& obj) const {
  SceneObject* o = obj.Get();
  return o ? o->GetComponent<PanelGroup>() : nullptr;
}

void GUIController::OnStart() {
  objsInFadeIn.clear();
  objsInFadeOut.clear();
  SetUpFill();
  UpdateFillEntry();
  // The coin bar belongs to the front end: it comes in with the menu, and stays away in a match.
  if (!LevelManager::inGame) EnableTopBar();
}

void GUIController::AnimateGUI() {
  // At speed 12 and 60 frames per second t is 0.2, so a fade-in goes 0, 0.2, 0.36. Each step
  // covers a share of what is left and never quite arrives, hence the 0.99 and 0.01 limits. The
  // clamp keeps a long frame from overshooting.
  float t = Mathf::Clamp01(AnimationSpeed * GetEngine().GetTime().DeltaTime());
  // Runs backwards so that erasing an entry does not skip the next one. Handles that have become
  // empty are dropped too.
  for (size_t i = objsInFadeIn.size(); i-- > 0;) {
    PanelGroup* g = objsInFadeIn[i].Get();
    if (g && g->Alpha() < 0.99f)
      g->SetAlpha(Mathf::Lerp(g->Alpha(), 1.0f, t));
    else
      objsInFadeIn.erase(objsInFadeIn.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (size_t i = objsInFadeOut.size(); i-- > 0;) {
    PanelGroup* g = objsInFadeOut[i].Get();
    if (g && g->Alpha() > 0.01f) {
      g->SetAlpha(Mathf::Lerp(g->Alpha(), 0.0f, t));
    } else {
      if (g) g->Object().SetActive(false);
      objsInFadeOut.erase(objsInFadeOut.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void GUIController::AddToFadeIn(PanelGroup* obj) {
  if (!obj) return;
  obj->Object().SetActive(true);
  if (!Contains(objsInFadeIn, obj)) objsInFadeIn.emplace_back(obj);
  obj->SetBlocksInput(true);
  Remove(objsInFadeOut, obj);
}

void GUIController::AddToFadeOut(PanelGroup* obj) {
  if (!obj) return;
  if (!Contains(objsInFadeOut, obj)) objsInFadeOut.emplace_back(obj);
  // Input is refused as soon as the fade begins, not when the panel is gone.
  obj->SetBlocksInput(false);
  Remove(objsInFadeIn, obj);
}

// Asking for the current screen does nothing. As a close makes 0 current, OpenScreen(0) after it
// has no effect, and the menu is faded in by BackToMenu instead.
void GUIController::OpenScreen(int screenID) {
  GetEngine().GetLog().Info(ToText(screenID));
  if (screenID == currentScreen || currentScreen < 0 || screenID < 0 ||
      screenID >= static_cast<int>(screens.size()))
    return;
  currentScreen = screenID;
  AddToFadeIn(GroupOf(screens[static_cast<size_t>(screenID)]));
  UpdateAllScreens();
}

void GUIController::CloseCurrentScreen() {
  if (currentScreen < 0 || currentScreen >= static_cast<int>(screens.size())) return;
  AddToFadeOut(GroupOf(screens[static_cast<size_t>(currentScreen)]));
  currentScreen = 0;
}

void GUIController::StartTheLevel() {
  // Closing first fades the old screen out and makes 0 current, so OpenScreen(2) is not refused as
  // already open.
  CloseCurrentScreen();
  DisableTopBar();
  OpenScreen(2);
}

void GUIController::EnableTopBar() {
  AddToFadeIn(GroupOf(topBar));
  Deref(DC.Get()).SaveMoneyValues();
}

void GUIController::DisableTopBar() { AddToFadeOut(GroupOf(topBar)); }

void GUIController::UpdateTopBar() { Deref(DC.Get()).SaveMoneyValues(); }

void GUIController::UpdateShop() {
  if (ScrollView* list = SkinsScroll.Get()) list->SetNormalizedPosition(1.0f);
}

void GUIController::UpdateAllScreens() {
  Deref(DC.Get()).SaveMoneyValues();
  UpdateShop();
}

bool GUIController::SpendCoins(int amount) {
  // Spending down to exactly 0 is allowed: 100 gold buys a price of 100, not 101. On refusal
  // nothing has been changed or saved.
  if (LevelManager::Gold - amount < 0) return false;
  LevelManager::Gold -= amount;
  DataController& dc = Deref(DC.Get());
  LevelManager& lm = Deref(LM.Get());
  dc.SaveMoneyValues();
  lm.SaveData();
  Deref(lm.goldField.Get()).SetText(ToText(LevelManager::Gold));
  dc.SaveMoneyValues();
  return true;
}

}  // namespace game
