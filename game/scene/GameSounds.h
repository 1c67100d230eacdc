#pragma once

// The game's sound: listens to what happens in the game and plays it through the engine's
// audio sink. The one place in the game that makes sound; nothing else calls the sink.
//
// It is a module of the engine rather than a script in the scene, so it lives across the scene
// loads of every play and adds no object to the scene. Each frame, after the timed sequences, it
// compares the match's state with the last frame's (a pass leaving, a catch, the energy bar
// filling, aiming, a touchdown, a field goal good or missed, full time, a result panel opening,
// coins and purchases); the physics world's contacts and the UI's clicks arrive as they happen.
// It reads the game and never changes it, and never draws from the game's random stream.
//
// Music plays outside a match, the crowd during one; both are lowered while the game runs in
// slow motion. The player's switches and volumes come from the preferences store; a full-screen
// advert silences everything on top of them (MuteForAdvert).

#include <memory>
#include <vector>

#include "engine/audio/AudioSink.h"
#include "engine/core/Engine.h"

namespace engine {
class PhysicsWorld;
class UiSystem;
}  // namespace engine

namespace game {

class LevelManager;
class PlayerController;

class GameSounds final : public engine::EngineModule {
 public:
  // The sounds, as asset paths.
  static constexpr const char* THROW = "Sounds/Throw";
  static constexpr const char* CATCH = "Sounds/Catch";
  static constexpr const char* KICK = "Sounds/Kick";
  static constexpr const char* POST = "Sounds/Post";
  static constexpr const char* HIT_LIGHT = "Sounds/HitLight";
  static constexpr const char* HIT_HEAVY = "Sounds/HitHeavy";
  static constexpr const char* INTERCEPTION = "Sounds/Interception";
  static constexpr const char* NEAR_MISS = "Sounds/NearMiss";
  static constexpr const char* PRAISE = "Sounds/Praise";
  static constexpr const char* BAR_FULL = "Sounds/BarFull";
  static constexpr const char* SWELL = "Sounds/Swell";
  static constexpr const char* TOUCHDOWN = "Sounds/Touchdown";
  static constexpr const char* FIELD_GOAL = "Sounds/FieldGoal";
  static constexpr const char* FIELD_GOAL_MISSED = "Sounds/FieldGoalMissed";
  static constexpr const char* WHISTLE = "Sounds/Whistle";
  static constexpr const char* COIN = "Sounds/Coin";
  static constexpr const char* PURCHASE = "Sounds/Purchase";
  static constexpr const char* TAP = "Sounds/Tap";
  static constexpr const char* PANEL_OPEN = "Sounds/PanelOpen";
  static constexpr const char* CROWD = "Sounds/CrowdLoop";
  static constexpr const char* MUSIC = "Sounds/MenuMusic";

  // Impacts: slower contacts are not heard; at most this many a second, one a frame.
  static constexpr float IMPACT_MIN_SPEED = 2.0f;    // units per second
  static constexpr float IMPACT_HEAVY_SPEED = 7.0f;  // and faster: the heavy hit
  static constexpr float IMPACTS_PER_SECOND = 4.0f;
  static constexpr float CROWD_GAIN = 0.6f;        // the crowd bed under the effects
  static constexpr float SLOW_MOTION_GAIN = 0.3f;  // music and crowd while aiming, on top

  GameSounds(engine::Engine& e, engine::AudioSink& sink);
  ~GameSounds() override;
  GameSounds(const GameSounds&) = delete;
  GameSounds& operator=(const GameSounds&) = delete;

  // Installs the module when the engine has an audio sink; without one the game stays silent.
  static void Install(engine::Engine& e);
  // The switches and volumes in the preferences store, applied to the buses now (the settings
  // panel calls it on every change). Nothing without the module.
  static void ApplySettings(engine::Engine& e);
  // A full-screen advert is up (true) or gone (false): silence, then the state from before.
  static void MuteForAdvert(engine::Engine& e, bool mute);

  void OnInputSnapshot() override;
  void OnAnimate(float dt) override;
  void OnSceneUnloaded() override;

 private:
  struct Watch;  // what was seen last frame
  struct Impact {
    bool post;    // the ball on a goal post; else a body
    float speed;  // relative, units per second
    float x;      // across the field: the pan
  };

  void Apply();
  void Impacts();
  void Backgrounds();
  void Match(PlayerController* pc, LevelManager* lm);
  void Play(const char* asset, float volume = 1.0f, float pan = 0.0f);
  // Into the run report's "sound_cues": the unscaled time and what.
  void Note(const char* what);

  engine::Engine& e_;
  engine::AudioSink& sink_;
  engine::PhysicsWorld* world_;  // either may be absent
  engine::UiSystem* ui_;
  int contactSub_ = 0;
  int clickSub_ = 0;
  bool settingsDue_ = true;
  bool advertMuted_ = false;
  bool mutedBeforeAdvert_ = false;
  std::vector<Impact> impacts_;  // this frame's contacts worth a sound
  float impactTokens_ = 0.0f;
  float postCooldown_ = 0.0f;  // unscaled seconds
  std::unique_ptr<Watch> watch_;
};

}  // namespace game
