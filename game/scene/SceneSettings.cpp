// The settings panel on the canvas: the name, music and sound (a switch and a volume each), the
// frame-time overlay (and the overlay itself), rating, terms and privacy.

#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextEntry.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/FPSDisplay.h"
#include "game/frontend/SliderValuePass.h"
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

using namespace kit::palette;

namespace {

const Color WELL = Color(0.02f, 0.03f, 0.07f, 1.0f);
const Color BOX = Color::FromBytes(58, 68, 92);

// The card's rows are laid out by their centres, x from the card's middle and y down from its
// top edge.
template <class W>
W* Centred(W* widget, Vector2 centre) {
  UiRect& r = widget->Rect();
  r.SetPivot(CENTER);
  r.SetAnchoredPosition(centre);
  return widget;
}

// A row's caption on the card's left.
void Caption(Engine& e, SceneObject* card, const std::string& name, const std::string& text, float y) {
  TextLabel* caption = Centred(
      AddLabel(e, card, name, text, TOP, {}, {320, 80}, 42, Color::White(), TextAlignment::MiddleLeft),
      {-260, y});
  caption->SetWrap(false);
}

// A check box on the card's right: a dark well, and a gold tick while it is on.
Toggle* CheckBox(Engine& e, SceneObject* card, const std::string& name, float y) {
  ImageWidget* well =
      Centred(AddImage(e, card, name, TOP, {}, {110, 110}, BOX, art::RoundedPlate(e)), {345, y});
  ImageWidget* tick = AddImage(e, &well->Object(), "Tick", CENTER, {0, 0}, {90, 90}, GOLD, art::Tick(e));
  tick->SetPointerTarget(false);
  Toggle* toggle = well->Object().AddComponent<Toggle>();
  toggle->SetCheckmark(tick);
  return toggle;
}

// A volume slider, and its percentage after it. The slider's own rectangle is a clear band
// three times the track's height, so a finger need not hit the thin track itself.
Slider* VolumeSlider(Engine& e, SceneObject* card, const std::string& name, float y,
                     SliderValuePass** valueOut) {
  ImageWidget* band = Centred(AddImage(e, card, name, TOP, {}, {320, 90}, Color(0, 0, 0, 0)), {60, y});
  SceneObject* s = &band->Object();
  AddImage(e, s, "Track", CENTER, {0, 0}, {320, 30}, WELL)->SetPointerTarget(false);
  ImageWidget* fill = AddImage(e, s, "Fill", CENTER, {0, 0}, {320, 30}, GOLD);
  fill->SetPointerTarget(false);
  ImageWidget* knob = AddImage(e, s, "Knob", CENTER, {0, 0}, {76, 76}, Color::White(), art::Disc(e));
  Slider* slider = s->AddComponent<Slider>();
  slider->SetFill(fill);
  slider->SetKnob(&knob->Rect());
  TextLabel* value = Centred(AddLabel(e, card, name + "Value", "100%", TOP, {}, {140, 70}, 44, Color::White(),
                                      TextAlignment::MiddleRight),
                             {350, y});
  *valueOut = value->Object().AddComponent<SliderValuePass>();
  return slider;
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

  // The whole screen, also where a tall phone's canvas runs past the reference height.
  AddImage(e, panel, "Dim", CENTER, {0, 0}, {1080, 1920}, Color(0, 0, 0, 0.6f))->Rect().Stretch();
  SceneObject* card =
      &AddImage(e, panel, "Card", CENTER, {0, 0}, {920, 1500}, SOLID_CARD, art::RoundedPlate(e))->Object();
  AddLabel(e, card, "Title", "SETTINGS", TOP, {0, -110}, {860, 140}, 96, Color::White());

  // The name: the match's nameField in a box that edits it.
  Caption(e, card, "NameCaption", "NAME", -330);
  ImageWidget* box =
      Centred(AddImage(e, card, "NameBox", TOP, {}, {500, 110}, WELL, art::RoundedPlate(e)), {170, -330});
  lm.nameField = AddLabel(e, &box->Object(), "NameField", "", CENTER, {0, 0}, {450, 90}, 52, GOLD,
                          TextAlignment::MiddleLeft);
  lm.nameField->SetWrap(false);
  AddImage(e, &lm.nameField->Object(), "Caret", {0, 0}, {0, 0}, {6, 60}, GOLD)->SetPointerTarget(false);
  TextEntry* entry = box->Object().AddComponent<TextEntry>();
  entry->SetLabel(lm.nameField.Get());
  entry->SetCaret(lm.nameField->Object().FindChild("Caret")->GetComponent<ImageWidget>());
  entry->SetMaxLength(SettingsPanel::NAME_LENGTH);
  entry->SetFilter(SettingsPanel::NameCharacter);
  entry->AddOnSubmit([spH](const std::string& text) {
    if (SettingsPanel* s = spH.Get()) s->SubmitName(text);
  });
  sp->nameEntry = entry;
  sp->LM = &lm;

  Caption(e, card, "MusicCaption", "MUSIC", -470);
  SliderValuePass* musicValue = nullptr;
  Slider* music = VolumeSlider(e, card, "Music", -470, &musicValue);
  Caption(e, card, "SoundCaption", "SOUND", -600);
  SliderValuePass* soundValue = nullptr;
  Slider* sound = VolumeSlider(e, card, "Sound", -600, &soundValue);
  Handle<SliderValuePass> musicValueH(musicValue), soundValueH(soundValue);
  music->AddOnValueChanged([spH, musicValueH](float v) {
    if (SettingsPanel* s = spH.Get()) s->SetVolume(SettingsPanel::MUSIC_VOLUME, v);
    if (SliderValuePass* pass = musicValueH.Get()) pass->UpdateProgress(v);
  });
  sound->AddOnValueChanged([spH, soundValueH](float v) {
    if (SettingsPanel* s = spH.Get()) s->SetVolume(SettingsPanel::SOUND_VOLUME, v);
    if (SliderValuePass* pass = soundValueH.Get()) pass->UpdateProgress(v);
  });
  sp->music = music;
  sp->sound = sound;
  // The switches sit between each caption and its slider, a little smaller than a row's box.
  auto audioSwitch = [&](const std::string& name, const char* key, float y) {
    Toggle* t = CheckBox(e, card, name, y);
    UiRect& r = t->Object().GetComponent<ImageWidget>()->Rect();
    r.SetAnchoredPosition({-165, y});
    r.SetLocalScale({0.75f, 0.75f, 1.0f});
    t->AddOnValueChanged([spH, key](bool on) {
      if (SettingsPanel* s = spH.Get()) s->SetAudioOn(key, on);
    });
    return t;
  };
  sp->musicOn = audioSwitch("MusicOn", SettingsPanel::MUSIC_ON, -470);
  sp->soundOn = audioSwitch("SoundOn", SettingsPanel::SOUND_ON, -600);
  sp->musicValue = musicValue;
  sp->soundValue = soundValue;

  Caption(e, card, "FrameTimeCaption", "FRAME TIME", -730);
  Toggle* frameTime = CheckBox(e, card, "FrameTimeToggle", -730);
  frameTime->SetIsOnWithoutNotify(fps->Enabled());
  frameTime->AddOnValueChanged([spH](bool on) {
    if (SettingsPanel* s = spH.Get()) s->SetOverlay(on);
  });
  sp->frameTime = frameTime;

  Button* rate = AddButton(e, card, "Rate", "RATE US", TOP, {0, -840}, {560, 140}, GOLD, [lmH] {
    if (LevelManager* l = lmH.Get()) l->ShowRate();
  });
  if (AdManager* a = amH.Get()) a->RateBtn = &rate->Object();
  AddButton(
      e, card, "Terms", "TERMS", TOP, {-150, -1020}, {260, 110}, GREY,
      [amH] {
        if (AdManager* a = amH.Get()) a->TOS();
      },
      44);
  AddButton(
      e, card, "Privacy", "PRIVACY", TOP, {150, -1020}, {260, 110}, GREY,
      [amH] {
        if (AdManager* a = amH.Get()) a->PrivacyPolicy();
      },
      44);
  AddButton(e, card, "Close", "CLOSE", BOTTOM, {0, 130}, {460, 140}, GREEN, [lmH, spH] {
    if (SettingsPanel* s = spH.Get()) s->Save();
    if (LevelManager* l = lmH.Get()) l->CloseSettings();
  });
  lm.Settings = settings;

  // The name on the main menu opens the settings with its entry ready for typing.
  if (TextLabel* preview = lm.nameFieldPreview.Get()) {
    preview->SetPointerTarget(true);
    Handle<TextEntry> entryH(entry);
    preview->Object().AddComponent<Button>()->AddOnClick([&e, lmH, entryH] {
      LevelManager* l = lmH.Get();
      if (!l) return;
      l->OpenSettings();
      if (auto* ui = e.Module<UiSystem>())
        if (TextEntry* t = entryH.Get()) ui->Focus(t);
    });
  }
  return settings;
}

}  // namespace game
