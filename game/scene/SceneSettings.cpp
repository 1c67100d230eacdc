// The settings panel on the canvas, and the frame-time overlay it switches.

#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/FPSDisplay.h"
#include "game/match/AdManager.h"
#include "game/match/LevelManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/GeneratedArt.h"
#include "game/scene/SceneKit.h"
#include "game/scene/SettingsPanel.h"

namespace game {

using namespace engine;
using kit::AddButton;
using kit::AddImage;
using kit::AddLabel;
using kit::AddPanel;

namespace {

const Color CARD = Color(0.08f, 0.11f, 0.2f, 0.86f);
const Color GOLD = Color::FromBytes(255, 206, 58);
const Color GREEN = Color::FromBytes(52, 196, 96);
const Color GREY = Color::FromBytes(120, 130, 150);
const Color WELL = Color(0.03f, 0.05f, 0.1f, 0.9f);

const Vector2 TOP{0.5f, 1.0f};
const Vector2 CENTER{0.5f, 0.5f};
const Vector2 BOTTOM{0.5f, 0.0f};
const Vector2 LEFT{0.0f, 1.0f};
const Vector2 RIGHT{1.0f, 1.0f};

// A row's caption on the card's left, `y` below the card's top.
void Caption(Engine& e, SceneObject* card, const std::string& name, const std::string& text, float y) {
  AddLabel(e, card, name, text, LEFT, {210, y}, {340, 80}, 48, Color::White(), TextAlignment::MiddleLeft);
}

// A check box on the card's right: a dark well, and a gold tick while it is on.
Toggle* CheckBox(Engine& e, SceneObject* card, const std::string& name, float y) {
  ImageWidget* well = AddImage(e, card, name, RIGHT, {-130, y}, {110, 110}, WELL, art::RoundedPlate(e));
  ImageWidget* tick = AddImage(e, &well->Object(), "Tick", CENTER, {0, 0}, {90, 90}, GOLD, art::Tick(e));
  tick->SetPointerTarget(false);
  Toggle* toggle = well->Object().AddComponent<Toggle>();
  toggle->SetCheckmark(tick);
  return toggle;
}

}  // namespace

PanelGroup* BuildSettings(Engine& e, SceneObject* canvas, LevelManager& lm) {
  Handle<LevelManager> lmH(&lm);
  Handle<AdManager> amH(e.FindFirst<AdManager>());

  // The overlay sits on a root of its own: its script must run whatever panel is shown.
  FPSDisplay* fps = e.CreateObject("FPSDisplay")->AddComponent<FPSDisplay>();
  fps->SetEnabled(SettingsPanel::OverlayWanted(e));

  PanelGroup* settings = AddPanel(e, canvas, "Settings", 0.0f, false);
  SceneObject* panel = &settings->Object();
  SettingsPanel* sp = panel->AddComponent<SettingsPanel>();
  Handle<SettingsPanel> spH(sp);
  sp->overlay = fps;

  AddImage(e, panel, "Dim", CENTER, {0, 0}, {1080, 1920}, Color(0, 0, 0, 0.35f));
  SceneObject* card =
      &AddImage(e, panel, "Card", CENTER, {0, 0}, {920, 1500}, CARD, art::RoundedPlate(e))->Object();
  AddLabel(e, card, "Title", "SETTINGS", TOP, {0, -110}, {860, 140}, 96, Color::White());

  Caption(e, card, "FrameTimeCaption", "FRAME TIME", -700);
  Toggle* frameTime = CheckBox(e, card, "FrameTimeToggle", -700);
  frameTime->SetIsOnWithoutNotify(fps->Enabled());
  frameTime->AddOnValueChanged([spH](bool on) {
    if (SettingsPanel* s = spH.Get()) s->SetOverlay(on);
  });
  sp->frameTime = frameTime;

  Button* rate = AddButton(e, card, "Rate", "RATE US", TOP, {0, -880}, {560, 140}, GOLD, [lmH] {
    if (LevelManager* l = lmH.Get()) l->ShowRate();
  });
  if (AdManager* a = amH.Get()) a->RateBtn = &rate->Object();
  AddButton(
      e, card, "Terms", "TERMS", TOP, {-150, -1050}, {260, 110}, GREY,
      [amH] {
        if (AdManager* a = amH.Get()) a->TOS();
      },
      44);
  AddButton(
      e, card, "Privacy", "PRIVACY", TOP, {150, -1050}, {260, 110}, GREY,
      [amH] {
        if (AdManager* a = amH.Get()) a->PrivacyPolicy();
      },
      44);
  AddButton(e, card, "Close", "CLOSE", BOTTOM, {0, 130}, {460, 140}, GREEN, [lmH, spH] {
    if (SettingsPanel* s = spH.Get()) s->Save();
    if (LevelManager* l = lmH.Get()) l->CloseSettings();
  });
  lm.Settings = settings;
  return settings;
}

}  // namespace game
