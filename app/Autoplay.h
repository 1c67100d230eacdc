#pragma once

// The autoplay bot: plays as a player would, only through the pointer. It presses the play
// control, taps teammates (the one with the clearest path, away from awake defenders), presses
// continue on the result panels (and "later" on the rate popup where it is drawn), so whole
// matches and seasons run headless. Between matches it looks in at the ball shop (buying the
// cheapest ball it can pay for, now and then equipping another it owns) and at the free-ball
// screen (an advert for progress, the ball at 100 %); what it gets goes into the run's report as
// "skins".
//
// It reads what a player can see (panels on screen, where the players stand, prices and marks)
// and decides at the end of each frame; its taps are seen by the next frame's input. Its own
// random sources keep the game's draws unchanged by its decisions, and its choices in the shop
// leave those of its play unchanged.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace game {
class DataController;
class GUIController;
class LevelManager;
class PlayerController;
}  // namespace game

namespace sdk {
class RatePopupOverlay;
}

namespace gridiron {

class AutoplayBot : public engine::EngineModule {
 public:
  // takeBall: watch the rewarded advert that gives a lost ball back instead of declining it.
  AutoplayBot(engine::Engine& engine, uint64_t seed, bool takeBall = false);
  void OnEndFrame() override;

  int Taps() const { return taps_; }
  // Only notes how plays end (and the revives) in the report, and never taps: a replay's input
  // comes from its recording, and its report then lists the plays as the recorded run's did.
  void WatchOnly() { watchOnly_ = true; }

 private:
  void NotePlayEnd();
  void NoteRevives();
  void FindControllers();
  bool PressButtonOn(engine::SceneObject* obj);
  void Tap(engine::Vector2 pixel);
  void PlayOffense(game::LevelManager& lm, game::PlayerController& pc);
  engine::SceneObject* ChooseReceiver(game::PlayerController& pc);

  // The shop and the free-ball screen between matches (AutoplayShop.cpp). True while a visit is
  // going on: the bot does nothing else then.
  bool VisitFrontEnd(game::LevelManager& lm);
  void PlanVisit(game::LevelManager& lm, game::GUIController& gc, game::DataController& dc);
  void PlanShop(game::GUIController& gc, game::DataController& dc, int skin, bool buy);
  void PlanFreeBall(game::GUIController& gc, game::DataController& dc);
  // One step of a drag that brings a list item fully into the list's view; true once it is.
  bool ScrollIntoView(engine::SceneObject& item, engine::SceneObject& list);
  void NoteSkin(game::GUIController& gc, int skin, const char* how);

  engine::Engine& engine_;
  engine::Random rng_;
  engine::Handle<game::LevelManager> lm_;
  engine::Handle<game::PlayerController> pc_;
  engine::Handle<sdk::RatePopupOverlay> ratePopup_;  // drawn only in runs with a window or offscreen
  int sceneLoad_ = -1;
  int64_t nextActionFrame_ = 0;
  int64_t prePlaySeenFrame_ = -1;
  int shotDecisionLoad_ = -1;  // the load in which the shot was last decided
  bool wantsShot_ = false;
  int64_t aimStartFrame_ = -1;  // when the current aim began
  int taps_ = 0;
  int notedLoad_ = -1;          // the load whose play end is in the report
  int64_t playStartFrame_ = 0;  // the frame of the current play's load
  double playStartCpu_ = 0.0;   // thread CPU seconds then

  engine::Random shopRng_;  // the bot's choices between matches
  engine::Handle<game::GUIController> gc_;
  engine::Handle<game::DataController> dc_;
  int visitLoad_ = -1;  // the menu load whose visit is planned
  // The visit: steps run in turn, one call per action frame; a step returns true when done.
  std::vector<std::function<bool()>> steps_;
  size_t step_ = 0;
  int64_t stepStartFrame_ = 0;
  struct Drag {
    bool active = false;
    engine::Vector2 from;
    float dy = 0.0f;  // pixels up
    int moves = 0;
  } drag_;

  bool takeBall_ = false;
  int takeBallLoad_ = -1;      // the load in which the rewarded advert was last asked for
  int64_t takeBallFrame_ = 0;  // and the frame
  int revivesSeen_ = 0;        // the match's revives already in the report
  bool watchOnly_ = false;
};

}  // namespace gridiron
