#pragma once

// What Back (Escape, a phone's back key) does, and the pause that holds the game still.
//
// Back closes the topmost thing that has a way out, in the order the player sees them: the quit
// question (as NO), the settings (as their close control), the pause panel (as RESUME), the
// fill screen and the shop (as their back controls), the possession-lost panel's revive offer
// (as NO THANKS). Failing those, during a play (on the pre-play screen or while it runs) it
// pauses, and on the main menu it asks whether to quit. Anywhere else (the opponent search, a
// result panel that only goes on) it does nothing. What lies over the scene is served first by
// its own script: a text entry gives up its typing, the platform's overlays (an advert, the
// rate popup) take the key before this script's tick.
//
// The pause freezes the engine (Engine::SetFrozen), so the match clock, the play, the physics
// and every sequence stand exactly as they do while the app is in the background. Going to the
// background during a play opens the same pause, so that coming back shows why nothing moves;
// the game goes on only when the player says so. The settings opened from the pause are shown
// and hidden at once: their fades run on the game's clock, which stands still.
//
// YES on the quit question flushes the store and asks the engine to quit.

#include "engine/core/Engine.h"

namespace engine {
class Button;
class PanelGroup;
}  // namespace engine

namespace game {

class GUIController;
class LevelManager;

class BackNavigator : public engine::Script {
 public:
  template <class T>
  using Handle = engine::Handle<T>;

  // What one Back did.
  enum class Action {
    None,
    ClosedQuestion,
    Resumed,
    ClosedSettings,
    ClosedFill,
    ClosedShop,
    Declined,
    Paused,
    AskedToQuit
  };

  Handle<LevelManager> LM;
  Handle<GUIController> GC;
  Handle<engine::PanelGroup> pausePanel;
  Handle<engine::PanelGroup> quitPanel;
  Handle<engine::Button> settingsClose;  // the settings panel's close control
  Handle<engine::Button> shopClose;
  Handle<engine::Button> fillClose;

  bool TicksWhileFrozen() const override { return true; }
  void OnTick() override;
  void OnPause(bool paused) override;
  void OnDestroy() override;

  Action Back();

  // A play of a match is on and nothing has decided it yet: pausing is possible.
  bool CanPause() const;
  bool IsPaused() const { return paused_; }
  bool IsAskingToQuit() const;
  bool SettingsOpen() const;

  // The pause panel's controls.
  void Pause();
  void Resume();
  void OpenSettingsFromPause();
  // Called by the settings' close control after its own work.
  void OnSettingsClosed();

  // The quit question.
  void AskToQuit();
  void AnswerQuit(bool yes);

 private:
  // Clicks a shown control as a tap would; false if it is hidden or not interactive.
  bool Click(engine::Button* button);

  bool paused_ = false;
  bool settingsFromPause_ = false;
};

}  // namespace game
