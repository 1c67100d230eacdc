// What sound costs the main thread: the game's sound wiring per frame of the real scene in
// mid-play (reading the match and the contacts, comparing with the last frame), and one effect
// handed to the mixer on SDL's silent device.

#include <benchmark/benchmark.h>

#include "engine/audio/AudioSink.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/render/Camera.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "game/scene/GameInstall.h"
#include "game/scene/GameSounds.h"

using namespace engine;

namespace {

// Takes every request and does nothing: the cost measured is the game's side only.
class DiscardingSink final : public AudioSink {
 public:
  void PlaySound(std::string_view, float, float) override {}
  void PlayMusic(std::string_view) override {}
  void StopMusic() override {}
  void PlayAmbience(std::string_view) override {}
  void StopAmbience() override {}
  void SetBackgroundGain(float) override {}
  void SetBusVolume(AudioBus, float) override {}
  float BusVolume(AudioBus) const override { return 1.0f; }
  void SetMuted(bool) override {}
  bool Muted() const override { return false; }
  void SetPaused(bool) override {}
};

}  // namespace

static void BM_SoundWiringPerFrame(benchmark::State& state) {
  game::LevelManager::ResetStatics();
  game::FlagsAndNames::ResetStatics();
  EngineConfig c;
  c.assetDir = GD_DEFAULT_ASSET_DIR;
  c.seed = 11;
  Engine e(c);
  auto prefs = std::make_unique<MemoryPreferences>();
  prefs->Preload("Level", 6);
  e.SetPreferences(std::move(prefs));
  game::GameInstallOptions install;
  install.makeAudio = [](Engine&) { return std::make_unique<DiscardingSink>(); };
  game::InstallGame(e, install);
  game::LevelManager::inGame = true;
  e.Step();
  Camera* cam = FindMainCamera(e);
  Vector3 p = cam->WorldToScreenPoint(e.FindObject("Teammate2")->Position());
  e.GetInput().TapAt({p.x, p.y});
  e.Step(10);  // the pass in the air, the defenders awake
  auto* sounds = e.Module<game::GameSounds>();
  for (auto _ : state) sounds->OnAnimate(1.0f / 60.0f);
}
BENCHMARK(BM_SoundWiringPerFrame)->Unit(benchmark::kNanosecond);

static void BM_MixerPlaySoundOnTheSilentDevice(benchmark::State& state) {
  Log log;
  Mixer mixer(log, GD_DEFAULT_ASSET_DIR);
  mixer.PlaySound(game::GameSounds::TAP);  // loaded once, as in the game
  for (auto _ : state) mixer.PlaySound(game::GameSounds::TAP, 0.5f, 0.2f);
}
BENCHMARK(BM_MixerPlaySoundOnTheSilentDevice)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
