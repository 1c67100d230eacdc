#pragma once

// Shows the coins of a won match: once the match-won panel is up and the gold has grown since
// this scene load, the panel's prize row shows the amount ("+100"), and the popup gets it too and
// starts in front of the main camera, low on the screen, below the panel's card. Without a main
// camera (the touchdown camera has taken over) there is no popup; the prize row shows anyway.

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/render/Camera.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/frontend/Popup.h"
#include "game/match/LevelManager.h"

namespace game {

class CoinsWon : public engine::Script {
 public:
  engine::Handle<Popup> popup;  // inactive until shown
  engine::Handle<engine::TextLabel> amount;
  engine::Handle<engine::PanelGroup> victory;
  engine::Handle<engine::SceneObject> prize;  // inactive until shown
  engine::Handle<engine::TextLabel> prizeAmount;
  engine::Vector3 offset{0.0f, -2.15f, 6.0f};  // from the camera, in its own axes

  // After the match controller's start (it is created first), so the gold is the loaded one.
  void OnStart() override { goldAtLoad_ = LevelManager::Gold; }

  void OnTick() override {
    if (shown_ || !victory || !victory->Object().ActiveInHierarchy() || LevelManager::Gold <= goldAtLoad_)
      return;
    shown_ = true;
    const std::string won = "+" + engine::ToText(LevelManager::Gold - goldAtLoad_);
    if (engine::TextLabel* t = prizeAmount.Get()) t->SetText(won);
    if (engine::SceneObject* row = prize.Get()) row->SetActive(true);
    engine::Camera* cam = engine::FindMainCamera(GetEngine());
    Popup* p = popup.Get();
    if (!cam || !p) return;
    if (engine::TextLabel* t = amount.Get()) t->SetText(won);
    engine::SceneObject& o = p->Object();
    o.SetPosition(cam->Object().TransformPoint(offset));
    o.SetRotation(cam->Object().Rotation());
    o.SetActive(true);
  }

 private:
  int goldAtLoad_ = 0;
  bool shown_ = false;
};

}  // namespace game
