// One frame of the real game scene in mid-play, headless: the offense running, a pass in the air,
// the line-up awake. The physics share of that frame is reported beside it.

#include <unistd.h>

#include <fstream>

#include <benchmark/benchmark.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/render/Camera.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "game/scene/GameInstall.h"

using namespace engine;

namespace {

// The game installed on a fresh engine, its first frame (and with it the first scene load) not
// yet run.
std::unique_ptr<Engine> Installed() {
  game::LevelManager::ResetStatics();
  game::FlagsAndNames::ResetStatics();
  EngineConfig c;
  c.assetDir = GD_DEFAULT_ASSET_DIR;
  c.seed = 11;
  auto e = std::make_unique<Engine>(c);
  auto prefs = std::make_unique<MemoryPreferences>();
  prefs->Preload("Level", 6);
  e->SetPreferences(std::move(prefs));
  game::InstallGame(*e, {});
  game::LevelManager::inGame = true;
  return e;
}

std::unique_ptr<Engine> MidPlay() {
  std::unique_ptr<Engine> e = Installed();
  e->Step();
  return e;
}

void Tap(Engine& e, SceneObject& mate) {
  Camera* cam = FindMainCamera(e);
  Vector3 p = cam->WorldToScreenPoint(mate.Position());
  e.GetInput().TapAt({p.x, p.y});
}

}  // namespace

static void BM_GameFrameMidPlay(benchmark::State& state) {
  std::unique_ptr<Engine> e = MidPlay();
  auto* pc = e->FindFirst<game::PlayerController>();
  // Start the play, then keep passes in the air between two receivers for the whole run.
  Tap(*e, *e->FindObject("Teammate1"));
  e->Step(30);
  pc->curSpeed = 0.0f;  // stay in the middle of the field however long the benchmark runs
  int next = 2;
  double physicsBefore = e->Stats().Report()["physics"]["total_ms"].get<double>();
  int64_t framesBefore = e->Stats().Frames();
  for (auto _ : state) {
    if (!pc->ballFlying && pc->ball) {
      state.PauseTiming();
      Tap(*e, *e->FindObject("Teammate" + std::to_string(next)));
      next = next == 2 ? 3 : 2;
      state.ResumeTiming();
    }
    e->Step();
  }
  nlohmann::json r = e->Stats().Report();
  double frames = static_cast<double>(e->Stats().Frames() - framesBefore);
  double physicsMs = (r["physics"]["total_ms"].get<double>() - physicsBefore) / frames;
  state.counters["physics_us_per_frame"] = physicsMs * 1000.0;
  state.counters["objects"] = e->ObjectCount();
}
BENCHMARK(BM_GameFrameMidPlay)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Every bone rotation of a shipped clip at one clip time, as a figure samples it each frame;
// the times walk through the clip the way a 60 Hz frame does.
static void BM_ClipSample(benchmark::State& state) {
  Engine e{[] {
    EngineConfig c;
    c.assetDir = GD_DEFAULT_ASSET_DIR;
    return c;
  }()};
  auto* system = e.AddModule(std::make_unique<AnimationSystem>(e));
  const AnimationClip& clip = system->Clip(state.range(0) == 0 ? "anim/Run" : "anim/ThrowNew");
  float t = 0.0f;
  for (auto _ : state) {
    float w = 0.0f;
    for (const BoneTrack& track : clip.Tracks()) w += clip.SampleRotation(track, t).w;
    w += clip.SampleRoot(t).y;
    benchmark::DoNotOptimize(w);
    t += 1.0f / 60.0f;
    if (t > clip.Length()) t -= clip.Length();
  }
  state.counters["tracks"] = static_cast<double>(clip.Tracks().size());
}
BENCHMARK(BM_ClipSample)->ArgName("throw")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

namespace {
// Resident set size of this process now, in kB.
double ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0.0, resident = 0.0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}
}  // namespace

// A scene load of the game and the rest of its frame, over and over: the time of one, and how
// much the process grew from the 10th load to the last (what a long session would leak).
static void BM_GameSceneLoad(benchmark::State& state) {
  std::unique_ptr<Engine> e = MidPlay();
  double rssAtTen = 0.0;
  int loads = 0;
  for (auto _ : state) {
    e->LoadScene(0);
    e->Step();
    if (++loads == 10) {
      state.PauseTiming();
      rssAtTen = ResidentKb();
      state.ResumeTiming();
    }
  }
  state.counters["rss_growth_kb"] = ResidentKb() - rssAtTen;
  state.counters["objects"] = e->ObjectCount();
}
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// The first scene load of an engine and the rest of its frame: everything made once per engine
// (meshes, sprites, assets read from disk) is made here.
static void BM_GameFirstSceneLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Engine> e = Installed();
    state.ResumeTiming();
    e->Step();
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GameFirstSceneLoad)->Unit(benchmark::kMicrosecond)->Iterations(50);

BENCHMARK_MAIN();
