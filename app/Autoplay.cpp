#include "Autoplay.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiRect.h"
#include "game/defense/AIController.h"
#include "game/defense/BallPhysics.h"
#include "game/defense/PlayerCollider.h"
#include "game/frontend/DataController.h"
#include "game/frontend/GUIController.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "sdk/RatePopupOverlay.h"

namespace gridiron {

using namespace engine;
using game::LevelManager;
using game::PlayerController;

namespace {

// CPU time of this thread, the one that runs the frame.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool Shown(const Handle<PanelGroup>& p) {
  return p && p->Object().ActiveInHierarchy() && p->Alpha() >= 0.99f;
}

// The first button of a panel's hierarchy whose object is active: continue, decline, play.
SceneObject* ActiveButtonNamed(SceneObject& root, std::string_view name) {
  for (Button* b : root.GetComponentsInHierarchy<Button>())
    if (b->Object().Name() == name && b->Object().ActiveInHierarchy()) return &b->Object();
  return nullptr;
}

}  // namespace

AutoplayBot::AutoplayBot(Engine& engine, uint64_t seed, bool takeBall)
    : engine_(engine), rng_(seed ^ 0x5eedb07ULL), shopRng_(seed ^ 0x5b0b5b0bULL), takeBall_(takeBall) {}

void AutoplayBot::Tap(Vector2 pixel) {
  engine_.GetInput().TapAt(pixel);
  ++taps_;
}

bool AutoplayBot::PressButtonOn(SceneObject* obj) {
  if (!obj) return false;
  UiRect* r = obj->GetComponent<UiRect>();
  if (!r || !r->OnScreen()) return false;
  Tap(r->ScreenCenter());
  return true;
}

void AutoplayBot::FindControllers() {
  // Looked up once per scene load, not every frame: a type search walks every component.
  if (sceneLoad_ == engine_.LoadCount() && lm_ && pc_) return;
  if (sceneLoad_ != engine_.LoadCount()) {
    // A play runs from its load: its frames and main-thread CPU are counted from here.
    playStartFrame_ = engine_.GetTime().FrameCount();
    playStartCpu_ = ThreadCpuSeconds();
  }
  sceneLoad_ = engine_.LoadCount();
  lm_ = engine_.FindFirst<LevelManager>();
  pc_ = engine_.FindFirst<PlayerController>();
  ratePopup_ = engine_.FindFirst<sdk::RatePopupOverlay>();
  gc_ = engine_.FindFirst<game::GUIController>();
  dc_ = engine_.FindFirst<game::DataController>();
}

// How the play of this load ended, once: into the run report's "plays".
void AutoplayBot::NotePlayEnd() {
  PlayerController* pc = pc_.Get();
  if (!pc || !pc->levelStarted || LevelManager::gameState == LevelManager::GAME_STATE_PLAYING ||
      notedLoad_ == engine_.LoadCount())
    return;
  notedLoad_ = engine_.LoadCount();
  bool intercepted = false, missed = false, goal = false, tackled = false;
  for (game::BallPhysics* b : engine_.FindAll<game::BallPhysics>()) {
    intercepted |= b->isFree;
    missed |= b->miss;
    goal |= b->goal;
  }
  for (game::PlayerCollider* m : engine_.FindAll<game::PlayerCollider>()) tackled |= m->isRagdoll;
  // What is left is the clock: the match decided at full time (its scores already reset).
  const bool scored = LevelManager::gameState == LevelManager::GAME_STATE_SCORED;
  const char* how = scored        ? (pc->startTD ? "touchdown"
                                     : goal      ? "field_goal"
                                                 : "full_time")
                    : intercepted ? "intercepted"
                    : tackled     ? "tackled"
                    : missed      ? "missed_shot"
                                  : "full_time";
  // "frames" follows the seed; "cpu_ms" and "x_real_time" are timings and vary from run to run.
  const int64_t frames = engine_.GetTime().FrameCount() - playStartFrame_;
  const double cpuMs = (ThreadCpuSeconds() - playStartCpu_) * 1000.0;
  const double realMs = static_cast<double>(frames) * engine_.Config().fixedDt * 1000.0;
  engine_.Stats().AddEntry("plays", {{"level", LevelManager::Level},
                                     {"result", how},
                                     {"frames", frames},
                                     {"cpu_ms", cpuMs},
                                     {"x_real_time", cpuMs > 0.0 ? realMs / cpuMs : 0.0}});
}

// Every rewarded revive the game granted: into the run report's "revives". The game's count
// starts again with each match.
void AutoplayBot::NoteRevives() {
  if (LevelManager::rewardedCount < revivesSeen_) revivesSeen_ = 0;
  for (; revivesSeen_ < LevelManager::rewardedCount; ++revivesSeen_)
    engine_.Stats().AddEntry("revives", {{"level", LevelManager::Level}});
}

void AutoplayBot::OnEndFrame() {
  FindControllers();
  NotePlayEnd();
  NoteRevives();
  if (watchOnly_) return;
  int64_t frame = engine_.GetTime().FrameCount();
  if (frame < nextActionFrame_) return;
  LevelManager* lm = lm_.Get();
  PlayerController* pc = pc_.Get();
  if (!lm || !pc) return;
  // A human needs a moment between two presses: so does the bot.
  auto wait = [&](float seconds) { nextActionFrame_ = frame + static_cast<int64_t>(seconds * 60.0f); };

  // The rate popup covers everything while it is up: not now, thanks.
  if (sdk::RatePopupOverlay* rate = ratePopup_.Get(); rate && rate->Panel()) {
    if (Button* later = rate->LaterButton(); later && PressButtonOn(&later->Object()))
      wait(rng_.Range(0.5f, 1.0f));
    return;
  }
  // Result panels: continue once they are fully in (the game ignores earlier presses).
  for (const Handle<PanelGroup>* p : {&lm->victory, &lm->failure, &lm->win}) {
    if (Shown(*p) && lm->adDelay && PressButtonOn(ActiveButtonNamed((*p)->Object(), "Continue"))) {
      wait(rng_.Range(0.4f, 0.9f));
      return;
    }
  }
  if (Shown(lm->lost)) {
    SceneObject* choice = nullptr;
    if (takeBall_) {
      // Asked once a play; then the bot waits for the advert and its reward, which take the
      // offer away. Where none comes (offline, no fill) it declines after a while.
      SceneObject* take = ActiveButtonNamed(lm->lost->Object(), "TakeBall");
      if (take && takeBallLoad_ != engine_.LoadCount()) {
        takeBallLoad_ = engine_.LoadCount();
        takeBallFrame_ = frame;
        choice = take;
      } else if (take && frame - takeBallFrame_ < 600) {
        return;
      }
    }
    // A player who would rather not watch an advert declines it.
    if (!choice) choice = ActiveButtonNamed(lm->lost->Object(), "Decline");
    if (!choice) choice = ActiveButtonNamed(lm->lost->Object(), "Continue");
    if (PressButtonOn(choice)) wait(rng_.Range(0.5f, 1.0f));
    return;
  }
  // Between matches: a look at the shop and the free ball first.
  if (!LevelManager::inGame && !lm->startedSearching && VisitFrontEnd(*lm)) return;
  // The main menu: play.
  if (!LevelManager::inGame && Shown(lm->menu) && !lm->startedSearching) {
    if (PressButtonOn(ActiveButtonNamed(lm->menu->Object(), "Play"))) wait(1.0f);
    return;
  }
  if (LevelManager::inGame && LevelManager::gameState == LevelManager::GAME_STATE_PLAYING)
    PlayOffense(*lm, *pc);
}

void AutoplayBot::PlayOffense(LevelManager& lm, PlayerController& pc) {
  int64_t frame = engine_.GetTime().FrameCount();
  if (!pc.ball || pc.shotGoal) return;
  // Aiming: shoot when the swing passes the middle of the posts.
  if (pc.fieldGoal) {
    if (aimStartFrame_ < 0) aimStartFrame_ = frame;
    // Off the centre line the swing may never cross the posts: then shoot after a while anyway.
    bool lined = std::fabs(pc.shiftX) < 1.2f || frame - aimStartFrame_ > 300;
    if (pc.animSpeedK > 0.75f && lined) {
      Tap({engine_.GetInput().ScreenWidth() * 0.5f, engine_.GetInput().ScreenHeight() * 0.5f});
      nextActionFrame_ = frame + 60;
    }
    return;
  }
  aimStartFrame_ = -1;
  if (pc.ballFlying) return;
  // A full bar within kicking range: once a play, decide between the sure point of a field goal
  // and running on for the touchdown's two, more readily when the way ahead is crowded.
  if (pc.energy >= 1.0f && !pc.startAiming && pc.ballIcon && pc.Object().Position().z > 50.0f) {
    if (shotDecisionLoad_ != engine_.LoadCount()) {
      shotDecisionLoad_ = engine_.LoadCount();
      int ahead = 0;
      for (game::AIController* d : engine_.FindAll<game::AIController>())
        if (d->Object().Position().z > pc.Object().Position().z) ++ahead;
      wantsShot_ = rng_.Value() < 0.2f + 0.15f * static_cast<float>(ahead);
    }
    Button* b = pc.ballIcon->Object().GetComponent<Button>();
    if (wantsShot_ && b && b->Interactable() && PressButtonOn(&pc.ballIcon->Object())) {
      nextActionFrame_ = frame + 30;
      return;
    }
  }
  Camera* cam = FindMainCamera(engine_);
  if (!cam) return;
  // On the pre-play screen the first tap starts the play (and its first pass), after a look at
  // the line-up as a player takes one.
  if (!pc.levelStarted) {
    if (!lm.gameMenu || !lm.gameMenu->Object().ActiveInHierarchy()) {
      prePlaySeenFrame_ = -1;
      return;
    }
    if (prePlaySeenFrame_ < 0) {
      prePlaySeenFrame_ = frame;
      nextActionFrame_ = frame + static_cast<int64_t>(rng_.Range(0.8f, 1.6f) * 60.0f);
      return;
    }
  }
  SceneObject* target = ChooseReceiver(pc);
  if (!target) return;
  Vector3 p = cam->WorldToScreenPoint(target->Position());
  if (p.z <= 0.0f || p.x < 0 || p.y < 0 || p.x > engine_.GetInput().ScreenWidth() ||
      p.y > engine_.GetInput().ScreenHeight())
    return;
  Tap({p.x, p.y});
  nextActionFrame_ = frame + static_cast<int64_t>(rng_.Range(0.45f, 1.3f) * 60.0f);
}

SceneObject* AutoplayBot::ChooseReceiver(PlayerController& pc) {
  // Every teammate still in the offense, other than the carrier, scored by how clear he stands:
  // far from the awake defenders that are ahead of the ball, and a little by how far upfield.
  std::vector<game::AIController*> defenders = engine_.FindAll<game::AIController>();
  SceneObject* best = nullptr;
  float bestScore = -std::numeric_limits<float>::infinity();
  Vector3 from = pc.ball ? pc.ball->Position() : pc.Object().Position();
  for (game::PlayerCollider* mate : pc.Object().GetComponentsInHierarchy<game::PlayerCollider>()) {
    SceneObject& m = mate->Object();
    if (&m == pc.curHolder.Get() || mate->isRagdoll) continue;
    Vector3 to = m.Position();
    float danger = 0.0f;
    for (game::AIController* d : defenders) {
      Vector3 dp = d->Object().Position();
      if (dp.z < from.z - 2.0f) continue;  // behind the play
      // Distance from the defender to the pass line, and to the receiver.
      Vector3 seg = to - from;
      float t =
          seg.SqrMagnitude() > 0 ? Mathf::Clamp01(Vector3::Dot(dp - from, seg) / seg.SqrMagnitude()) : 0.0f;
      Vector3 closest = from + seg * t;
      float dLine = Vector3::Distance({dp.x, 0, dp.z}, {closest.x, 0, closest.z});
      float dMate = Vector3::Distance({dp.x, 0, dp.z}, {to.x, 0, to.z});
      float weight = d->nearPlayer ? 1.0f : 0.5f;
      danger += weight * (1.0f / (0.5f + dLine) + 0.7f / (0.5f + dMate));
    }
    float score = -danger * 10.0f + (to.z - from.z) * 0.05f + rng_.Range(0.0f, 0.3f);
    if (score > bestScore) {
      bestScore = score;
      best = &m;
    }
  }
  return best;
}

}  // namespace gridiron
