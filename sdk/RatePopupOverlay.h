#pragma once

// Draws the desktop rate popup through the UI layer while it is on screen: five stars to pick
// from, a send control (live once a star is picked) and a later control. Send hands the stars
// to the popup, which tells the game's hook before it marks itself rated; later dismisses it.
// It only reads the popup's state and forwards the two controls.
//
// As the advert overlay, the panel is built when the popup appears and rebuilt after every
// scene load, so that it lies over the scene's own UI and takes the pointer first.

#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"

namespace engine {
class Button;
class Engine;
class ImageWidget;
class SceneObject;
}  // namespace engine

namespace sdk {

class DesktopRatePopup;

class RatePopupOverlay : public engine::Script {
 public:
  static constexpr const char* OBJECT_NAME = "RatePopupOverlay";
  static constexpr const char* PANEL_NAME = "RatePopupPanel";
  static constexpr int STARS = 5;

  explicit RatePopupOverlay(std::weak_ptr<DesktopRatePopup> popup);

  // Creates the overlay's persistent object. The engine needs its UI module for anything to show.
  static RatePopupOverlay* Install(engine::Engine& engine, const std::shared_ptr<DesktopRatePopup>& popup);

  void OnTick() override;
  // It can come up from the settings opened over the pause, while the game is frozen.
  bool TicksWhileFrozen() const override { return true; }

  // What is on screen now (tests, bot).
  engine::SceneObject* Panel() const { return panel_.Get(); }
  engine::Button* Star(int k) const;  // k from 1 to 5
  engine::Button* SendButton() const { return send_.Get(); }
  engine::Button* LaterButton() const { return later_.Get(); }
  int Stars() const { return stars_; }

 private:
  void Build();
  void Pick(int stars);

  std::weak_ptr<DesktopRatePopup> popup_;
  engine::Handle<engine::SceneObject> panel_;
  engine::Handle<engine::Button> starButtons_[STARS];
  engine::Handle<engine::Button> send_;
  engine::Handle<engine::Button> later_;
  int stars_ = 0;
  int panelLoad_ = -1;
};

}  // namespace sdk
