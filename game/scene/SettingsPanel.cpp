/*
 * Carries the panel's values between its controls and the preferences store. OnEnable fills the
 * controls from the store, the setters write each change back and apply it, and Save flushes the
 * store. Volumes are fractions from 0 to 1 on the sliders but whole percents in the store.
 */
#include "game/scene/SettingsPanel.h"

#include <algorithm>

#include "engine/core/Preferences.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextEntry.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/FPSDisplay.h"
#include "game/frontend/SliderValuePass.h"
#include "game/match/LevelManager.h"
#include "game/scene/GameSounds.h"

namespace game {

using namespace engine;

int SettingsPanel::StoredVolume(const Preferences& prefs, const char* key) {
  return std::clamp(prefs.GetInt(key, 100), 0, 100);
}

bool SettingsPanel::OverlayWanted(Engine& e) {
  return FPSDisplay::forcedOn || e.Prefs().GetInt(FRAME_TIME_OVERLAY) == 1;
}

// The UI font draws printable ASCII and shows anything else as '?'.
bool SettingsPanel::NameCharacter(uint32_t cp) { return cp >= 0x20 && cp <= 0x7E; }

// The setters without notification keep this refresh from running SetVolume, SetAudioOn or
// SetOverlay, which would write the preferences again.
void SettingsPanel::OnEnable() {
  const Preferences& prefs = GetEngine().Prefs();
  auto show = [&](Slider* slider, SliderValuePass* pass, const char* key) {
    float value = static_cast<float>(StoredVolume(prefs, key)) / 100.0f;
    if (slider) slider->SetValueWithoutNotify(value);
    // Set here too: the first time the panel opens, the label's own start has not run yet.
    if (pass)
      if (auto* label = pass->Object().GetComponent<TextLabel>())
        label->SetText(SliderValuePass::Percent(value));
  };
  show(music.Get(), musicValue.Get(), MUSIC_VOLUME);
  show(sound.Get(), soundValue.Get(), SOUND_VOLUME);
  if (Toggle* t = musicOn.Get()) t->SetIsOnWithoutNotify(prefs.GetInt(MUSIC_ON, 1) != 0);
  if (Toggle* t = soundOn.Get()) t->SetIsOnWithoutNotify(prefs.GetInt(SOUND_ON, 1) != 0);
  // Follows the overlay's real state, not its key, so an overlay that was forced on shows as on.
  if (Toggle* t = frameTime.Get())
    if (FPSDisplay* fps = overlay.Get()) t->SetIsOnWithoutNotify(fps->Enabled());
  if (TextEntry* entry = nameEntry.Get()) entry->SetText(LevelManager::playerName);
}

void SettingsPanel::SetVolume(const char* key, float value) {
  // A slider at 0.456 is stored as 46 and comes back as 0.46 when the panel next opens.
  GetEngine().Prefs().SetInt(key, Mathf::RoundToInt(std::clamp(value, 0.0f, 1.0f) * 100.0f));
  GameSounds::ApplySettings(GetEngine());
}

void SettingsPanel::SetAudioOn(const char* key, bool on) {
  GetEngine().Prefs().SetInt(key, on ? 1 : 0);
  GameSounds::ApplySettings(GetEngine());
}

void SettingsPanel::SetOverlay(bool on) {
  if (FPSDisplay* fps = overlay.Get()) fps->SetEnabled(on);
  GetEngine().Prefs().SetInt(FRAME_TIME_OVERLAY, on ? 1 : 0);
}

void SettingsPanel::SubmitName(const std::string& text) {
  TextEntry* entry = nameEntry.Get();
  size_t first = text.find_first_not_of(' ');
  if (!entry || first == std::string::npos) {
    if (entry) entry->SetText(LevelManager::playerName);
    return;
  }
  // For two spaces, "Al" and a space, first is 2 and the last letter is at 3, so two characters
  // are kept. ChangeName takes no argument, so the entry must hold the trimmed name before the
  // call.
  entry->SetText(text.substr(first, text.find_last_not_of(' ') - first + 1));
  Deref(LM.Get()).ChangeName();
}

void SettingsPanel::Save() { GetEngine().Prefs().Flush(); }

}  // namespace game
