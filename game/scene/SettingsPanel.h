#pragma once

// The settings panel's own controls: music and sound volume and their switches, the frame-time
// overlay and the player's name. The panel's other controls (rate, terms, privacy, close) call
// the match's and the ad hooks' operations directly.
//
// The volumes and the switches are kept in the preferences store under the game's own keys,
// written on every change (the sound follows at once) and flushed when the panel is closed. The
// name goes through the match's ChangeName, which keeps it under "Name".

#include <string>

#include "engine/core/Engine.h"

namespace engine {
class Preferences;
class Slider;
class TextEntry;
class Toggle;
}  // namespace engine

namespace game {

class FPSDisplay;
class LevelManager;
class SliderValuePass;

class SettingsPanel : public engine::Script {
 public:
  static constexpr const char* MUSIC_VOLUME = "MusicVolume";             // int, 0 to 100 percent
  static constexpr const char* SOUND_VOLUME = "SoundVolume";             // int, 0 to 100 percent
  static constexpr const char* MUSIC_ON = "MusicOn";                     // int, 0 = off; none = on
  static constexpr const char* SOUND_ON = "SoundOn";                     // int, 0 = off; none = on
  static constexpr const char* FRAME_TIME_OVERLAY = "FrameTimeOverlay";  // int, 1 = shown
  static constexpr int NAME_LENGTH = 12;                                 // characters (code points)

  engine::Handle<engine::Slider> music;
  engine::Handle<engine::Slider> sound;
  engine::Handle<SliderValuePass> musicValue;
  engine::Handle<SliderValuePass> soundValue;
  engine::Handle<engine::Toggle> musicOn;
  engine::Handle<engine::Toggle> soundOn;
  engine::Handle<engine::Toggle> frameTime;
  engine::Handle<FPSDisplay> overlay;
  engine::Handle<engine::TextEntry> nameEntry;  // shows and edits the match's nameField
  engine::Handle<LevelManager> LM;

  // Every time the panel opens: the stored volumes and the saved name.
  void OnEnable() override;

  // A stored volume in percent: 100 when there is none, kept within 0 to 100.
  static int StoredVolume(const engine::Preferences& prefs, const char* key);
  // Whether a scene starts with the frame-time overlay on: the command line or the setting.
  static bool OverlayWanted(engine::Engine& e);
  // What the name entry lets in: what the game's font can show.
  static bool NameCharacter(uint32_t codepoint);

  // The controls' notifications.
  void SetVolume(const char* key, float value);
  void SetOverlay(bool on);
  // Music or sound on or off (key MUSIC_ON or SOUND_ON), heard at once.
  void SetAudioOn(const char* key, bool on);
  // A confirmed name, without its outer spaces; an empty one leaves the saved name as it was.
  void SubmitName(const std::string& text);
  // The close control: what changed is made to last.
  void Save();
};

}  // namespace game
