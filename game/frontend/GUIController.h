#pragma once

// The front end, on the scene object "GUIController": numbered full-screen panels of which one
// is current, the coin bar at the top, and two lists of panel groups faded in and out a little
// on every frame tick. It is the one place where gold is spent (SpendCoins), and it hosts the
// fill-unlock screen. Most operations are bound to the scene's controls.
//
// Screens of this scene: 0 the main menu (current after a close), 1 the skin shop, 2 the
// opponent search (opened by the play control through StartTheLevel), 3 the fill unlock.
// OpenScreen does not fade the previous screen out: the controls that switch screens close the
// current one first, and the back controls fade the menu in again.
//
// A panel group is in at most one of the fade lists: queuing it in one takes it out of the
// other, so a fade reversed midway goes on from the alpha it had reached. A faded-in panel
// stays active with alpha of 0.99 or more and takes input; a faded-out one ends inactive.
//
// Split by concern: GUIController.cpp (screens, fades, top bar, gold) and
// GUIControllerFill.cpp (the fill screen and the controls of the shop and fill screens).

#include <vector>

#include "engine/core/Engine.h"
#include "game/frontend/Skins.h"

namespace engine {
class ImageWidget;
class PanelGroup;
class ScrollView;
class TextLabel;
}  // namespace engine

namespace game {

class DataController;
class LevelManager;

class GUIController : public engine::Script {
 public:
  template <class T>
  using Handle = engine::Handle<T>;

  static constexpr int SKIN_PROGRESS_STEP = 25;  // percent granted by one rewarded advert
  static constexpr const char* SKIN_PROGRESS_PLACEMENT = "Skin progress";

  Handle<DataController> DC;
  Handle<LevelManager> LM;
  int currentScreen = 0;                             // index in screens; a negative value blocks OpenScreen
  std::vector<Handle<engine::SceneObject>> screens;  // each carries a panel group
  float AnimationSpeed = 12.0f;                      // fade rate factor
  Handle<engine::SceneObject> topBar;                // carries a panel group
  std::vector<Handle<engine::PanelGroup>> objsInFadeIn;
  std::vector<Handle<engine::PanelGroup>> objsInFadeOut;
  Handle<engine::ScrollView> SkinsScroll;

  // --- the fill screen ---
  std::vector<Skins> allSkins;  // indexed by skin number
  Handle<engine::SceneObject> fillScreen;
  Handle<engine::TextLabel> skinName;
  Handle<engine::TextLabel> percentageText;
  Handle<engine::SceneObject> buttonPlus;
  Handle<engine::SceneObject> buttonGet;
  Handle<engine::ImageWidget> fillSprite;      // its fill amount (0..1) shows the progress
  Handle<engine::ImageWidget> fillSpriteGray;  // the grey copy behind it

  // --- this scene's controls around the screens ---
  Handle<engine::SceneObject> fillEntry;      // the menu's control to the fill screen
  Handle<engine::ImageWidget> fillEntryIcon;  // the fill skin on it
  Handle<engine::TextLabel> fillEntryText;    // and its progress
  Handle<engine::SceneObject> showroom;       // the shop's turning balls, shown with the shop

  void OnStart() override;
  void OnTick() override { AnimateGUI(); }

  void OpenScreen(int screenID);
  void CloseCurrentScreen();
  void StartTheLevel();
  void AddToFadeIn(engine::PanelGroup* obj);
  void AddToFadeOut(engine::PanelGroup* obj);
  void EnableTopBar();
  void DisableTopBar();
  void UpdateTopBar();
  void UpdateShop();
  void UpdateAllScreens();
  bool SpendCoins(int amount);
  void AnimateGUI();

  void SetUpFill();
  engine::TimedSequence LerpPercent(float s);

  // The controls. The menu's shop and fill controls close the menu and open their screen; the
  // back controls close the screen and fade the menu in again.
  void OpenShop();
  void CloseShop();
  void OpenFillScreen();
  void CloseFillScreen();
  // The plus control: a rewarded advert first, the progress on its reward.
  void WatchAdForSkinProgress();
  // The get control: grants the fill skin and goes back to the menu.
  void TakeFillSkin();
  // Shows the menu's fill control while a fill skin is being unlocked, with that skin on it.
  void UpdateFillEntry();

  engine::PanelGroup* GroupOf(const Handle<engine::SceneObject>& obj) const;

 private:
  void BackToMenu();
};

}  // namespace game
