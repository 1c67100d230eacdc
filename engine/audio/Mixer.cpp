#include "engine/audio/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

int Level(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

struct Mixer::Impl {
  Log& log;
  std::string root;
  MixerConfig config;
  bool open = false;
  std::string driver;
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // nullptr: failed to load, said so once
  std::unordered_map<std::string, Mix_Music*> tunes;
  std::array<float, CHANNELS> playVolume{};
  float bus[2] = {1.0f, 1.0f};
  bool muted = false;
  bool paused = false;
  float backgroundGain = 1.0f;
  std::string music;     // what the music stream was asked to play
  std::string ambience;  // what the ambience channel was asked to play
  int bytesPerFrame = 4;

  // Following the game clock. The device thread stops at the end of every buffer that reaches
  // the game's clock (inside the mixer's post-mix hook, holding SDL's audio lock) until the game
  // has run its next frame. The main thread therefore never touches SDL_mixer meanwhile: its
  // requests are queued and handed over with the clock, and the device thread carries them out
  // before it mixes on. The recording is then the same, buffer for buffer, on every run.
  bool following = false;  // main thread's view: queue requests instead of running them
  std::mutex gateMutex;
  std::condition_variable gateChanged;
  bool gate = false;                           // the device thread stops at the clock (guarded by gateMutex)
  bool parked = false;                         // it is stopped there, with nothing left to carry out
  uint64_t mixed = 0;                          // frames mixed so far
  uint64_t target = 0;                         // frames the game's clock has reached
  uint64_t origin = 0;                         // frames mixed before the game's time 0
  std::vector<std::function<void()>> pending;  // main thread's, for the next hand-over
  std::vector<std::function<void()>> handed;   // handed over, not yet carried out

  Impl(Log& l, std::string r, MixerConfig c) : log(l), root(std::move(r)), config(c) {}

  // Runs a request on SDL_mixer now, or queues it while following the clock.
  template <class F>
  void Do(F&& fn) {
    if (!open) return;
    if (following)
      pending.emplace_back(std::forward<F>(fn));
    else
      fn();
  }

  float SoundGain() const { return muted ? 0.0f : bus[0]; }
  float MusicGain() const { return muted ? 0.0f : bus[1] * backgroundGain; }

  std::string FileOf(std::string_view asset) const {
    std::string file = root.empty() ? std::string() : root + "/";
    file.append(asset);
    file += ".wav";
    return file;
  }

  // Loading takes no audio lock, so the main thread loads even while following.
  Mix_Chunk* Chunk(std::string_view asset) {
    std::string key(asset);
    auto it = chunks.find(key);
    if (it != chunks.end()) return it->second;
    std::string file = FileOf(asset);
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c)
      log.Error("Audio: cannot load the sound " + key + " (" + file + "): " + Mix_GetError() +
                "; it stays silent");
    chunks.emplace(std::move(key), c);
    return c;
  }

  Mix_Music* Tune(std::string_view asset) {
    std::string key(asset);
    auto it = tunes.find(key);
    if (it != tunes.end()) return it->second;
    std::string file = FileOf(asset);
    Mix_Music* m = Mix_LoadMUS(file.c_str());
    if (!m)
      log.Error("Audio: cannot load the music " + key + " (" + file + "): " + Mix_GetError() +
                "; it stays silent");
    tunes.emplace(std::move(key), m);
    return m;
  }

  // The levels are worked out where the request runs: playVolume belongs to that thread.
  void ApplyVolumes() {
    const float sound = SoundGain(), bed = SoundGain() * backgroundGain;
    const int musicLevel = Level(MusicGain());
    Do([this, sound, bed, musicLevel] {
      for (int ch = 0; ch < CHANNELS; ++ch)
        Mix_Volume(ch, Level(ch == AMBIENCE_CHANNEL ? bed : sound * playVolume[static_cast<size_t>(ch)]));
      Mix_VolumeMusic(musicLevel);
    });
  }

  static void SDLCALL PostMix(void* self, Uint8*, int len) { static_cast<Impl*>(self)->Mixed(len); }

  // On the device thread, after each buffer.
  void Mixed(int len) {
    std::unique_lock<std::mutex> hold(gateMutex);
    mixed += static_cast<uint64_t>(len / bytesPerFrame);
    for (;;) {
      if (!handed.empty()) {
        auto requests = std::move(handed);
        handed.clear();
        hold.unlock();
        for (auto& r : requests) r();
        hold.lock();
        continue;
      }
      if (!gate || mixed < target) break;
      parked = true;
      gateChanged.notify_all();
      gateChanged.wait(hold);
      parked = false;
    }
  }

  void StartFollowing() {
    std::unique_lock<std::mutex> hold(gateMutex);
    gate = true;
    target = 0;
    if (!gateChanged.wait_for(hold, std::chrono::seconds(5), [&] { return parked; })) {
      gate = false;
      log.Warning("Audio: the recording device does not answer; it runs at its own pace");
      return;
    }
    origin = mixed;
    target = mixed;
    following = true;
    log.Info("Audio: the recording follows the game clock");
  }

  void StopFollowing() {
    if (!following) return;
    following = false;
    {
      std::lock_guard<std::mutex> hold(gateMutex);
      gate = false;
    }
    gateChanged.notify_all();
    // What the game asked for last still happens, now on this thread.
    for (auto& r : pending) r();
    pending.clear();
  }

  // The file also holds what the device wrote while SDL_mixer was still opening it (silence the
  // mixer never saw), so where the game's time 0 lies is known once the file is closed: its
  // frames less those the mixer mixed, plus those mixed before the game's clock started.
  void ReportOrigin() {
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file ? file : "sdlaudio.raw", ec);
    if (ec) return;
    const uint64_t frames = bytes / static_cast<uint64_t>(bytesPerFrame);
    const uint64_t before = frames > mixed ? frames - mixed : 0;
    log.Info("Audio: frame " + std::to_string(before + origin) + " of the recording is the game's time 0");
  }
};

Mixer::Mixer(Log& log, std::string assetRoot, MixerConfig config)
    : impl_(std::make_unique<Impl>(log, std::move(assetRoot), config)) {
  Impl& m = *impl_;
  const char* envDriver = std::getenv("SDL_AUDIODRIVER");
  if (config.silentDevice) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
  const bool toFile = config.followClock && envDriver && std::strcmp(envDriver, "disk") == 0;
  // The device would otherwise sleep a buffer's worth of real time between buffers.
  if (toFile) setenv("SDL_DISKAUDIODELAY", "0", 0);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.Error(std::string("Audio: no audio (") + SDL_GetError() + "); the game runs silent");
    return;
  }
  if (Mix_OpenAudioDevice(config.frequency, AUDIO_S16SYS, 2, config.bufferFrames, nullptr, 0) != 0) {
    log.Error(std::string("Audio: cannot open the sound device (") + Mix_GetError() +
              "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  m.open = true;
  const char* d = SDL_GetCurrentAudioDriver();
  m.driver = d ? d : "";
  Mix_AllocateChannels(CHANNELS);
  Mix_ReserveChannels(AMBIENCE_CHANNEL + 1);
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  m.bytesPerFrame = std::max(1, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
  m.ApplyVolumes();
  Mix_SetPostMix(&Impl::PostMix, &m);
  log.Info("Audio: " + m.driver + " device, " + std::to_string(freq) + " Hz, " + std::to_string(channels) +
           " channels");
  if (toFile && m.driver == "disk") m.StartFollowing();
}

Mixer::~Mixer() {
  Impl& m = *impl_;
  if (!m.open) return;
  const bool followed = m.following;
  m.StopFollowing();
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // The post-mix hook stays to the end: every buffer the mixer makes is counted.
  Mix_CloseAudio();
  for (auto& [path, c] : m.chunks)
    if (c) Mix_FreeChunk(c);
  for (auto& [path, t] : m.tunes)
    if (t) Mix_FreeMusic(t);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (followed) m.ReportOrigin();
}

void Mixer::PlaySound(std::string_view asset, float volume, float pan) {
  Impl& m = *impl_;
  if (!m.open || m.paused) return;
  Mix_Chunk* c = m.Chunk(asset);
  if (!c) return;
  const float v = std::clamp(volume, 0.0f, 1.0f);
  pan = std::clamp(pan, -1.0f, 1.0f);
  auto side = [](float f) { return static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, f))); };
  const Uint8 left = side(1.0f - pan), right = side(1.0f + pan);
  Impl* impl = &m;
  const float gain = m.SoundGain();
  m.Do([impl, c, v, gain, left, right] {
    int ch = Mix_PlayChannel(-1, c, 0);
    if (ch < 0) return;  // every channel busy: this one is not heard
    // Kept for the bus changes that come while it plays.
    impl->playVolume[static_cast<size_t>(ch)] = v;
    Mix_Volume(ch, Level(gain * v));
    Mix_SetPanning(ch, left, right);
  });
}

void Mixer::PlayMusic(std::string_view asset) {
  Impl& m = *impl_;
  if (!m.open || m.music == asset) return;
  m.music = asset;
  Mix_Music* t = m.Tune(asset);
  const int level = Level(m.MusicGain());
  const bool paused = m.paused;
  m.Do([t, level, paused] {
    if (!t) {
      Mix_HaltMusic();
      return;
    }
    Mix_PlayMusic(t, -1);
    Mix_VolumeMusic(level);
    if (paused) Mix_PauseMusic();
  });
}

void Mixer::StopMusic() {
  Impl& m = *impl_;
  m.music.clear();
  m.Do([] { Mix_HaltMusic(); });
}

void Mixer::PlayAmbience(std::string_view asset) {
  Impl& m = *impl_;
  if (!m.open || m.ambience == asset) return;
  m.ambience = asset;
  Mix_Chunk* c = m.Chunk(asset);
  const bool paused = m.paused;
  m.Do([c, paused] {
    if (!c) {
      Mix_HaltChannel(AMBIENCE_CHANNEL);
      return;
    }
    Mix_PlayChannel(AMBIENCE_CHANNEL, c, -1);
    if (paused) Mix_Pause(AMBIENCE_CHANNEL);
  });
  m.ApplyVolumes();
}

void Mixer::StopAmbience() {
  Impl& m = *impl_;
  m.ambience.clear();
  m.Do([] { Mix_HaltChannel(AMBIENCE_CHANNEL); });
}

void Mixer::SetBackgroundGain(float gain) {
  impl_->backgroundGain = std::clamp(gain, 0.0f, 1.0f);
  impl_->ApplyVolumes();
}

void Mixer::SetBusVolume(AudioBus bus, float volume) {
  impl_->bus[bus == AudioBus::Sound ? 0 : 1] = std::clamp(volume, 0.0f, 1.0f);
  impl_->ApplyVolumes();
}

float Mixer::BusVolume(AudioBus bus) const { return impl_->bus[bus == AudioBus::Sound ? 0 : 1]; }

void Mixer::SetMuted(bool muted) {
  impl_->muted = muted;
  impl_->ApplyVolumes();
}

bool Mixer::Muted() const { return impl_->muted; }

void Mixer::SetPaused(bool paused) {
  Impl& m = *impl_;
  if (m.paused == paused) return;
  m.paused = paused;
  m.Do([paused] {
    if (paused) {
      Mix_Pause(-1);
      Mix_PauseMusic();
    } else {
      Mix_Resume(-1);
      Mix_ResumeMusic();
    }
  });
}

void Mixer::AdvanceClock(double seconds) {
  Impl& m = *impl_;
  if (!m.following) return;
  std::unique_lock<std::mutex> hold(m.gateMutex);
  m.target = m.origin + static_cast<uint64_t>(std::llround(seconds * m.config.frequency));
  m.handed.insert(m.handed.end(), std::make_move_iterator(m.pending.begin()),
                  std::make_move_iterator(m.pending.end()));
  m.pending.clear();
  m.parked = false;
  m.gateChanged.notify_all();
  if (!m.gateChanged.wait_for(hold, std::chrono::seconds(5), [&] { return m.parked; })) {
    hold.unlock();
    m.log.Warning("Audio: the recording fell behind the game clock; it runs at its own pace from here");
    m.StopFollowing();
  }
}

bool Mixer::IsOpen() const { return impl_->open; }
std::string Mixer::Driver() const { return impl_->driver; }
bool Mixer::FollowsClock() const { return impl_->following; }
// Read back from SDL_mixer, which the device thread owns while following the clock.
int Mixer::ChannelVolume(int channel) const {
  return impl_->open && !impl_->following ? Mix_Volume(channel, -1) : 0;
}
int Mixer::MusicVolume() const { return impl_->open && !impl_->following ? Mix_VolumeMusic(-1) : 0; }
int Mixer::ChannelsPlaying() const { return impl_->open && !impl_->following ? Mix_Playing(-1) : 0; }
bool Mixer::ChannelPaused(int channel) const {
  return impl_->open && !impl_->following && Mix_Paused(channel) != 0;
}
bool Mixer::MusicPlaying() const { return impl_->open && !impl_->following && Mix_PlayingMusic() != 0; }
bool Mixer::MusicPaused() const { return impl_->open && !impl_->following && Mix_PausedMusic() != 0; }

}  // namespace engine
