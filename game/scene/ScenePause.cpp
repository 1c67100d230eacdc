// The pause panel and the quit question, over everything else on the canvas, and the script
// that decides what Back does.

#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/BackNavigator.h"
#include "game/frontend/GUIController.h"
#include "game/match/LevelManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/GeneratedArt.h"
#include "game/scene/SceneKit.h"

namespace game {

using namespace engine;
using kit::AddButton;
using kit::AddImage;
using kit::AddLabel;
using kit::AddPanel;

using namespace kit::palette;

namespace {

// A hidden full-screen panel that dims what lies under it and takes every tap, with a card.
SceneObject* Dialog(Engine& e, SceneObject& canvas, const std::string& name, const std::string& title,
                    Vector2 cardSize, float titleSize, PanelGroup** groupOut) {
  PanelGroup* group = AddPanel(e, &canvas, name, 0.0f, false);
  SceneObject* panel = &group->Object();
  // Stretch replaces the 1080 x 1920 placement, so the dim also covers a canvas of another aspect.
  AddImage(e, panel, "Dim", CENTER, {0, 0}, {1080, 1920}, Color(0, 0, 0, 0.6f))->Rect().Stretch();
  SceneObject* card =
      &AddImage(e, panel, "Card", CENTER, {0, 0}, cardSize, SOLID_CARD, art::RoundedPlate(e))->Object();
  // Leaves 30 units at either side: 740 wide on the 800-wide pause card.
  AddLabel(e, card, "Title", title, TOP, {0, -120}, {cardSize.x - 60, 140}, titleSize, Color::White());
  *groupOut = group;
  return card;
}

// A null object gives a null button, so the result of FindChild can go straight in.
Button* ButtonOf(SceneObject* obj) { return obj ? obj->GetComponent<Button>() : nullptr; }

}  // namespace

// Call this once the settings, shop and fill screens exist: their close buttons are looked up here
// a single time, and a screen that is absent then is skipped without an error.
BackNavigator* BuildPausePanels(Engine& e, SceneObject& canvas, LevelManager& lm, GUIController& gc) {
  BackNavigator* nav = e.CreateObject("BackNavigator")->AddComponent<BackNavigator>();
  // The click handlers capture this handle, not the raw pointer; when Get() gives null, the press
  // does nothing.
  Handle<BackNavigator> navH(nav);
  nav->LM = &lm;
  nav->GC = &gc;

  PanelGroup* pause = nullptr;
  SceneObject* pc = Dialog(e, canvas, "Pause", "PAUSED", {800, 760}, 96, &pause);
  AddButton(e, pc, "Resume", "RESUME", BOTTOM, {0, 330}, {560, 160}, GREEN, [navH] {
    if (BackNavigator* n = navH.Get()) n->Resume();
  });
  AddButton(
      e, pc, "Settings", "SETTINGS", BOTTOM, {0, 130}, {460, 120}, GREY,
      [navH] {
        if (BackNavigator* n = navH.Get()) n->OpenSettingsFromPause();
      },
      52);
  nav->pausePanel = pause;

  PanelGroup* quit = nullptr;
  SceneObject* qc = Dialog(e, canvas, "QuitQuestion", "QUIT THE GAME?", {900, 560}, 76, &quit);
  // At 320 wide and 200 either side of the middle, the two buttons span -360 to -40 and 40 to 360:
  // an 80-unit gap, with 90 left to each edge of the 900-wide card.
  AddButton(e, qc, "Yes", "YES", BOTTOM, {-200, 120}, {320, 150}, RED, [navH] {
    if (BackNavigator* n = navH.Get()) n->AnswerQuit(true);
  });
  AddButton(e, qc, "No", "NO", BOTTOM, {200, 120}, {320, 150}, GREEN, [navH] {
    if (BackNavigator* n = navH.Get()) n->AnswerQuit(false);
  });
  nav->quitPanel = quit;

  if (PanelGroup* settings = lm.Settings.Get()) {
    // Found by path, so renaming Card or Close where the settings are built would leave this null
    // and the handler below unattached.
    Button* close = ButtonOf(settings->Object().FindChild("Card/Close"));
    nav->settingsClose = close;
    // After the close control's own work (save, fade): the settings opened from the pause go at once.
    if (close)
      close->AddOnClick([navH] {
        if (BackNavigator* n = navH.Get()) n->OnSettingsClosed();
      });
  }
  // The size test must come before the index. This Close is looked up directly under the screen,
  // while the settings and fill screens keep theirs inside a Card.
  if (gc.screens.size() > 1 && gc.screens[1]) nav->shopClose = ButtonOf(gc.screens[1]->FindChild("Close"));
  if (SceneObject* fill = gc.fillScreen.Get()) nav->fillClose = ButtonOf(fill->FindChild("Card/Close"));
  return nav;
}

}  // namespace game
