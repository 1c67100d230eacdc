/*
 * Turns changes in the game into sounds. Physics contacts are gathered in impacts_ as they arrive
 * and thinned out in OnAnimate, while UI clicks sound at once. The rest is polled: Match compares
 * the game's flags with the copies kept in Watch, plays a sound where one has changed, then stores
 * the new values. Backgrounds does the same for the music, the crowd and their gain. One-shot
 * sounds go through Play, which also logs the big moments. Unloading a scene drops the copies, so
 * the first match state seen afterwards is recorded without a sound.
 */
#include "game/scene/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Preferences.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/defense/BallPhysics.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "game/scene/Layers.h"
#include "game/scene/SettingsPanel.h"

namespace game {

using namespace engine;

namespace {

bool IsBody(int layer) {
  return layer == layers::DEFENDER || layer == layers::SPENT || layer == layers::TEAMMATE_BODY;
}

// Maps a position across the field to a pan: x = 10 gives 0.5, and from 14 outwards it stays at
// 0.7, so a sound is not pushed fully to one side.
float PanOf(float x) { return std::clamp(x / 20.0f, -0.7f, 0.7f); }

bool Open(const Handle<PanelGroup>& p) { return p && p->Object().ActiveInHierarchy(); }

}  // namespace

struct GameSounds::Watch {
  Handle<PlayerController> pc;
  Handle<LevelManager> lm;
  bool known = false;  // the fields below hold last frame's values
  bool ballFlying = false;
  bool shotGoal = false;
  bool startAiming = false;
  bool startTD = false;
  bool barFull = false;
  bool tied = false;
  int gold = 0;
  bool panels[5] = {};
  struct Ball {
    Handle<BallPhysics> ball;
    bool isFree, goal, miss;
    float timeLastText;
  };
  std::vector<Ball> balls;
  // What the backgrounds play now: 0 nothing, 1 music, 2 crowd.
  int background = 0;
  // The gain last sent to the sink, so that Backgrounds calls it only on a change.
  float backgroundGain = 1.0f;
};

// The physics world and the UI are modules added before this one, so they outlive it.
GameSounds::GameSounds(Engine& e, AudioSink& sink)
    : e_(e),
      sink_(sink),
      world_(PhysicsWorld::Of(e)),
      ui_(e.Module<UiSystem>()),
      watch_(std::make_unique<Watch>()) {
  if (PhysicsWorld* world = world_) {
    contactSub_ = world->OnContact.Subscribe([this](const PhysicsWorld::Contact& c) {
      const int la = c.a->Object().Layer(), lb = c.b->Object().Layer();
      const bool post =
          (la == layers::POSTS && lb == layers::BALL) || (lb == layers::POSTS && la == layers::BALL);
      // A ball on a post counts at any speed; a body contact must reach the minimum. Nothing plays
      // here, because one frame can bring many contacts and Impacts picks among them.
      if (post || ((IsBody(la) || IsBody(lb)) && c.relativeSpeed >= IMPACT_MIN_SPEED))
        impacts_.push_back({post, c.relativeSpeed, c.point.x});
    });
  }
  if (ui_) clickSub_ = ui_->OnClicked.Subscribe([this](Control&) { Play(TAP, 0.5f); });
  // A full bucket, so the first hits of a run need not wait for a refill.
  impactTokens_ = IMPACTS_PER_SECOND;
}

GameSounds::~GameSounds() {
  // Both callbacks capture this, so they must be gone before the object is.
  if (world_) world_->OnContact.Unsubscribe(contactSub_);
  if (ui_) ui_->OnClicked.Unsubscribe(clickSub_);
}

void GameSounds::Install(Engine& e) {
  if (AudioSink* sink = AudioSystem::Sink(e)) e.AddModule(std::make_unique<GameSounds>(e, *sink));
}

void GameSounds::ApplySettings(Engine& e) {
  if (auto* s = e.Module<GameSounds>()) s->Apply();
}

void GameSounds::MuteForAdvert(Engine& e, bool mute) {
  auto* s = e.Module<GameSounds>();
  // A repeated call must stop here: a second "mute" would save the advert's own silence as the
  // state to restore, and the game would stay muted afterwards.
  if (!s || mute == s->advertMuted_) return;
  s->advertMuted_ = mute;
  s->Note(mute ? "advert mute" : "advert unmute");
  if (mute) {
    s->mutedBeforeAdvert_ = s->sink_.Muted();
    s->sink_.SetMuted(true);
  } else {
    s->sink_.SetMuted(s->mutedBeforeAdvert_);
  }
}

void GameSounds::Apply() {
  const Preferences& prefs = e_.Prefs();
  auto level = [&](const char* onKey, const char* volumeKey) {
    // A switch that was never stored counts as on. A stored volume of 80 becomes 0.8.
    if (prefs.GetInt(onKey, 1) == 0) return 0.0f;
    return static_cast<float>(SettingsPanel::StoredVolume(prefs, volumeKey)) / 100.0f;
  };
  sink_.SetBusVolume(AudioBus::Sound, level(SettingsPanel::SOUND_ON, SettingsPanel::SOUND_VOLUME));
  sink_.SetBusVolume(AudioBus::Music, level(SettingsPanel::MUSIC_ON, SettingsPanel::MUSIC_VOLUME));
}

void GameSounds::OnInputSnapshot() {
  // True from construction, so the stored settings reach the buses once at the first snapshot;
  // later changes come through ApplySettings.
  if (!settingsDue_) return;
  settingsDue_ = false;
  Apply();
}

void GameSounds::OnSceneUnloaded() {
  // The background fields are left alone, so music or crowd that is still wanted carries on across
  // the load instead of restarting.
  watch_->known = false;
  watch_->pc.Reset();
  watch_->lm.Reset();
  watch_->balls.clear();
  impacts_.clear();
}

void GameSounds::Play(const char* asset, float volume, float pan) {
  sink_.PlaySound(asset, volume, pan);
  // The big moments go into the run report with their time, so that a recording of the run can
  // be lined up with them.
  for (const char* cue : {TOUCHDOWN, FIELD_GOAL, FIELD_GOAL_MISSED, WHISTLE, INTERCEPTION})
    if (std::string_view(asset) == cue) Note(asset);
}

void GameSounds::Note(const char* what) {
  const double t = std::round(e_.GetTime().UnscaledTimeSinceStart() * 1000.0) / 1000.0;
  e_.Stats().AddEntry("sound_cues", {{"time", t}, {"cue", what}});
}

void GameSounds::OnAnimate(float) {
  Watch& w = *watch_;
  if (!w.pc) w.pc = e_.FindFirst<PlayerController>();
  if (!w.lm) w.lm = e_.FindFirst<LevelManager>();
  Impacts();
  Match(w.pc.Get(), w.lm.Get());
  Backgrounds();
}

void GameSounds::Impacts() {
  const float dt = e_.GetTime().UnscaledDeltaTime();
  // A token bucket: each body hit costs one token and four come back per second. After a burst of
  // four, hits are about 0.25 s apart. Unscaled time keeps that rate the same in slow motion.
  impactTokens_ = std::min(IMPACTS_PER_SECOND, impactTokens_ + IMPACTS_PER_SECOND * dt);
  postCooldown_ = std::max(0.0f, postCooldown_ - dt);
  if (impacts_.empty()) return;
  const Impact* hardestBody = nullptr;
  const Impact* hardestPost = nullptr;
  for (const Impact& i : impacts_) {
    // A reference to one of the two pointers, so a single loop finds the hardest contact of both
    // kinds.
    const Impact*& slot = i.post ? hardestPost : hardestBody;
    if (!slot || i.speed > slot->speed) slot = &i;
  }
  if (hardestPost && postCooldown_ <= 0.0f) {
    postCooldown_ = 0.15f;
    // Speed 10 gives volume 0.65; from 20 up it stays at 0.9.
    Play(POST, std::clamp(0.4f + hardestPost->speed / 40.0f, 0.4f, 0.9f), PanOf(hardestPost->x));
  }
  if (hardestBody && impactTokens_ >= 1.0f) {
    impactTokens_ -= 1.0f;
    const float s = hardestBody->speed;
    // Speed 2 gives 0.15 and speed 7 gives about 0.46; the cap is reached at 8.4.
    const float volume = std::clamp((s - IMPACT_MIN_SPEED) / 16.0f + 0.15f, 0.15f, 0.55f);
    Play(s >= IMPACT_HEAVY_SPEED ? HIT_HEAVY : HIT_LIGHT, volume, PanOf(hardestBody->x));
  }
  // Contacts that got no sound are dropped, not saved for a later frame, where they would be heard
  // late.
  impacts_.clear();
}

void GameSounds::Match(PlayerController* pc, LevelManager* lm) {
  Watch& w = *watch_;
  if (!pc) return;
  // The equipped skin's ball and the others: interceptions, near misses, goal and miss.
  if (w.balls.empty())
    for (const Handle<SceneObject>& b : pc->allBalls)
      if (SceneObject* o = b.Get())
        if (BallPhysics* bp = o->GetComponent<BallPhysics>())
          w.balls.push_back({bp, bp->isFree, bp->goal, bp->miss, bp->timeLastText});

  const bool barFull = pc->energy >= 1.0f;
  // The order matters: the whistle check below reads 2 and 3 as victory and failure. Without a
  // level manager all five count as closed.
  const bool panels[5] = {lm && Open(lm->win), lm && Open(lm->lost), lm && Open(lm->victory),
                          lm && Open(lm->failure), lm && Open(lm->Settings)};
  if (w.known) {
    if (pc->ballFlying && !w.ballFlying) Play(THROW, 0.5f);
    // A flight that ends without a ball in hand, or outside play, is not a catch.
    if (!pc->ballFlying && w.ballFlying && pc->ball &&
        LevelManager::gameState == LevelManager::GAME_STATE_PLAYING)
      Play(CATCH, 0.6f);
    if (pc->shotGoal && !w.shotGoal && pc->fieldGoal && !pc->startTD) Play(KICK, 0.8f);
    if (pc->startAiming && !w.startAiming) Play(SWELL, 0.7f);
    if (pc->startTD && !w.startTD) Play(TOUCHDOWN);
    if (barFull && !w.barFull) Play(BAR_FULL, 0.6f);
    // Full time: the match's result panel, or the clock running out on a tie.
    if ((panels[2] && !w.panels[2]) || (panels[3] && !w.panels[3]) || (LevelManager::tied && !w.tied))
      Play(WHISTLE);
    // Only the net change since the last frame is heard.
    if (LevelManager::Gold > w.gold) Play(COIN, 0.6f);
    if (LevelManager::Gold < w.gold) Play(PURCHASE, 0.8f);
    for (int i = 0; i < 5; ++i)
      if (panels[i] && !w.panels[i]) Play(PANEL_OPEN, 0.5f);
  }
  for (Watch::Ball& b : w.balls) {
    BallPhysics* bp = b.ball.Get();
    if (!bp) continue;
    if (w.known) {
      if (bp->isFree && !b.isFree) Play(INTERCEPTION, 0.8f);
      if (bp->goal && !b.goal) Play(FIELD_GOAL);
      if (bp->miss && !b.miss) Play(FIELD_GOAL_MISSED);
      // A praise word appeared: its cool-down was just topped up.
      if (bp->timeLastText > b.timeLastText + 1e-4f) {
        const float pan = PanOf(bp->Object().Position().x);
        Play(NEAR_MISS, 0.5f, pan);
        Play(PRAISE, 0.6f, pan);
      }
    }
    // Copied even when nothing was compared, which gives the next frame its baseline.
    b.isFree = bp->isFree;
    b.goal = bp->goal;
    b.miss = bp->miss;
    b.timeLastText = bp->timeLastText;
  }
  w.ballFlying = pc->ballFlying;
  w.shotGoal = pc->shotGoal;
  w.startAiming = pc->startAiming;
  w.startTD = pc->startTD;
  w.barFull = barFull;
  w.tied = LevelManager::tied;
  w.gold = LevelManager::Gold;
  std::copy(std::begin(panels), std::end(panels), std::begin(w.panels));
  w.known = true;
}

void GameSounds::Backgrounds() {
  Watch& w = *watch_;
  const int want = LevelManager::inGame ? 2 : 1;
  // The initial 0 matches neither value, so the first frame starts one of the two.
  if (want != w.background) {
    if (want == 1) {
      sink_.StopAmbience();
      sink_.PlayMusic(MUSIC);
    } else {
      sink_.StopMusic();
      sink_.PlayAmbience(CROWD);
    }
    w.background = want;
  }
  // Aiming runs the game at a quarter speed; a stopped clock (the game hidden) is not that.
  const float scale = e_.GetTime().TimeScale();
  // The crowd sits under the effects during a play and rises with a score.
  const bool cheering = LevelManager::gameState == LevelManager::GAME_STATE_SCORED;
  const float crowd = want == 2 && !cheering ? CROWD_GAIN : 1.0f;
  // The factors multiply: the crowd while aiming plays at 0.6 * 0.3 = 0.18, the music at 0.3.
  const float gain = crowd * (scale > 0.0f && scale < 0.5f ? SLOW_MOTION_GAIN : 1.0f);
  if (gain != w.backgroundGain) {
    sink_.SetBackgroundGain(gain);
    w.backgroundGain = gain;
  }
}

}  // namespace game
