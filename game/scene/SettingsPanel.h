#pragma once

// The settings panel's own controls: music and sound volume, the frame-time overlay and the
// player's name. The panel's other controls (rate, terms, privacy, close) call the match's and
// the ad hooks' operations directly.
//
// The volumes and the overlay switch are kept in the preferences store under the game's own
// keys, written on every change and flushed when the panel is closed.

#include <string>

#include "engine/core/Engine.h"

namespace engine {
class Preferences;
class Toggle;
}  // namespace engine

namespace game {

class FPSDisplay;

class SettingsPanel : public engine::Script {
 public:
  static constexpr const char* MUSIC_VOLUME = "MusicVolume";             // int, 0 to 100 percent
  static constexpr const char* SOUND_VOLUME = "SoundVolume";             // int, 0 to 100 percent
  static constexpr const char* FRAME_TIME_OVERLAY = "FrameTimeOverlay";  // int, 1 = shown

  engine::Handle<engine::Toggle> frameTime;
  engine::Handle<FPSDisplay> overlay;

  // Whether a scene starts with the frame-time overlay on: the command line or the setting.
  static bool OverlayWanted(engine::Engine& e);

  // The control's notification: the overlay on or off, remembered for later runs.
  void SetOverlay(bool on);
  // The close control: what changed is made to last.
  void Save();
};

}  // namespace game
