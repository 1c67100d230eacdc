#pragma once

// Draws the simulated ad network through the UI layer: a full-screen "TEST AD" panel with its
// countdown and close and click controls while an advert is on screen, and a strip at the
// bottom while a banner is shown. It only reads the network's state and forwards the two
// controls; the adverts work the same without it.
//
// The panels are built when they appear, and rebuilt after every scene load, because screen
// roots are drawn (and hit-tested) in creation order: a panel made before the scene's own UI
// would lie underneath it.

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"

namespace engine {
class Button;
class Engine;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace sdk {

class DesktopAdMediation;

class AdOverlay : public engine::Script {
 public:
  static constexpr const char* OBJECT_NAME = "AdOverlay";
  static constexpr const char* AD_PANEL_NAME = "TestAdPanel";
  static constexpr const char* BANNER_NAME = "TestBanner";

  explicit AdOverlay(std::weak_ptr<DesktopAdMediation> ads);

  // Creates the overlay's persistent object. The engine needs its UI module for anything to show.
  static AdOverlay* Install(engine::Engine& engine, const std::shared_ptr<DesktopAdMediation>& ads);

  void OnTick() override;
  // What is on screen stays drawn and keeps Back to itself while the game is frozen too.
  bool TicksWhileFrozen() const override { return true; }

  // What is on screen now (tests, bot).
  engine::SceneObject* AdPanel() const { return adPanel_.Get(); }
  engine::SceneObject* BannerStrip() const { return banner_.Get(); }
  engine::Button* CloseButton() const { return close_.Get(); }
  engine::Button* ClickButton() const { return click_.Get(); }
  std::string CountdownText() const;

 private:
  void BuildAdPanel();
  void BuildBanner();
  void Drop(engine::Handle<engine::SceneObject>& obj);
  void UpdateCountdown();

  std::weak_ptr<DesktopAdMediation> ads_;
  engine::Handle<engine::SceneObject> adPanel_;
  engine::Handle<engine::SceneObject> banner_;
  engine::Handle<engine::Button> close_;
  engine::Handle<engine::Button> click_;
  engine::Handle<engine::TextLabel> countdown_;
  engine::Handle<engine::TextLabel> kind_;
  int adPanelLoad_ = -1;
  int bannerLoad_ = -1;
};

}  // namespace sdk
