// The fill screen and the controls of the shop and fill screens.

#include "engine/core/Format.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/frontend/DataController.h"
#include "game/frontend/GUIController.h"
#include "game/match/LevelManager.h"
#include "integration/ads/IAdsService.h"
#include "integration/analytics/LevelInfo.h"
#include "integration/bootstrap/IntegrationSubsystem.h"

namespace game {

using namespace engine;

// Brings the fill screen in line with the data controller's fill skin and percentage. Without a
// fill skin, or without a definition for it, the screen is hidden and its widgets keep their old
// content.
void GUIController::SetUpFill() {
  DataController& dc = Deref(DC.Get());
  if (dc.fillSkinID < 0) {
    Deref(fillScreen.Get()).SetActive(false);
    return;
  }
  if (dc.fillSkinID >= static_cast<int>(allSkins.size())) {
    GetEngine().GetLog().Error(
        Format("GUIController: no skin definition for fill skin {0}; hiding the fill screen", dc.fillSkinID));
    Deref(fillScreen.Get()).SetActive(false);
    return;
  }
  const Skins& d = allSkins[static_cast<size_t>(dc.fillSkinID)];
  Deref(fillSprite.Get()).SetSprite(d.GetIcon());
  Deref(fillSpriteGray.Get()).SetSprite(d.GetIcon());
  // LerpPercent never ends by itself, so the running one is stopped before another starts;
  // otherwise both would move the same image. The new one begins at the amount now shown, so the
  // bar does not jump.
  StopSequence("LerpPercent");
  StartSequence(LerpPercent(fillSprite->FillAmount()), "LerpPercent");
  Deref(skinName.Get()).SetText(d.SkinName());
  bool full = dc.fillSkinPercent == 100;
  Deref(buttonGet.Get()).SetActive(full);
  Deref(buttonPlus.Get()).SetActive(!full);
}

TimedSequence GUIController::LerpPercent(float s) {
  float x = s;
  for (;;) {
    // The goal is read afresh each frame, so a changed percentage is followed without a restart.
    // At 60 frames per second each step closes about a thirtieth of the gap: from 0.5 towards 0.75
    // the first gives about 0.508, shown as 51%.
    float goal = static_cast<float>(Deref(DC.Get()).fillSkinPercent) / 100.0f;
    x = Mathf::Lerp(x, goal, 2.0f * GetEngine().GetTime().DeltaTime());
    Deref(fillSprite.Get()).SetFillAmount(x);
    Deref(percentageText.Get()).SetText(ToText(Mathf::RoundToInt(100.0f * x)) + "%");
    co_await WaitFrame{};
  }
}

// Fades the menu in directly, because after CloseCurrentScreen screen 0 already counts as current
// and OpenScreen would refuse it.
void GUIController::BackToMenu() {
  if (!screens.empty()) AddToFadeIn(GroupOf(screens[0]));
}

void GUIController::OpenShop() {
  CloseCurrentScreen();
  OpenScreen(1);
  if (SceneObject* s = showroom.Get()) s->SetActive(true);
}

void GUIController::CloseShop() {
  CloseCurrentScreen();
  BackToMenu();
  if (SceneObject* s = showroom.Get()) s->SetActive(false);
}

void GUIController::OpenFillScreen() {
  DataController& dc = Deref(DC.Get());
  // Bought in the shop since this load: the next load would draw a new one; do it now, so the
  // screen never offers a skin that is already owned.
  if (dc.fillSkinID >= 0 && dc.Owns(dc.fillSkinID)) dc.ResetFillSkin();
  SetUpFill();
  UpdateFillEntry();
  // With no skin left the menu stays open, and UpdateFillEntry has just hidden the control that
  // leads here.
  if (dc.fillSkinID < 0) return;
  CloseCurrentScreen();
  OpenScreen(3);
}

void GUIController::CloseFillScreen() {
  CloseCurrentScreen();
  BackToMenu();
}

void GUIController::WatchAdForSkinProgress() {
  using Qel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem;
  IntegrationSubsystem* layer = IntegrationSubsystem::Instance();
  auto* ads = layer ? layer->AdsService() : nullptr;
  if (!ads) {
    GetEngine().GetLog().Info("GUIController: no ads service; the skin progress needs a rewarded advert");
    return;
  }
  ::LevelInfo li;
  li.LevelNumber = Deref(LM.Get()).OverallLevel();
  // The reward may come after a scene load: it goes to whichever player data is there then.
  Engine* e = &GetEngine();
  // The callback keeps only the engine pointer and finds both objects by name when the reward
  // comes; if one is absent, its step is skipped. AddPercentage goes first because UpdateFillEntry
  // shows the new value. From 0, four rewards of 25 reach 100.
  ads->ShowVideo(
      true, SKIN_PROGRESS_PLACEMENT, li,
      [e] {
        if (SceneObject* o = e->FindObject("DataController"))
          if (auto* dc = o->GetComponent<DataController>()) dc->AddPercentage(SKIN_PROGRESS_STEP);
        if (SceneObject* o = e->FindObject("GUIController"))
          if (auto* gc = o->GetComponent<GUIController>()) gc->UpdateFillEntry();
      },
      false);
}

// GetFillSKin has already drawn the next skin when UpdateFillEntry runs, so the menu shows that
// one at 0%, or hides the control if none is left.
void GUIController::TakeFillSkin() {
  Deref(DC.Get()).GetFillSKin();
  CloseCurrentScreen();
  BackToMenu();
  UpdateFillEntry();
}

void GUIController::UpdateFillEntry() {
  SceneObject* entry = fillEntry.Get();
  if (!entry) return;
  int id = Deref(DC.Get()).fillSkinID;
  bool shown = id >= 0 && id < static_cast<int>(allSkins.size());
  entry->SetActive(shown);
  if (!shown) return;
  if (ImageWidget* icon = fillEntryIcon.Get()) icon->SetSprite(allSkins[static_cast<size_t>(id)].GetIcon());
  if (TextLabel* t = fillEntryText.Get()) t->SetText(ToText(Deref(DC.Get()).fillSkinPercent) + "%");
}

}  // namespace game
