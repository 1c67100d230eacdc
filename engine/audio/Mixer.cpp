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
#include <mutex>
#include <unordered_map>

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
  std::string music;
  std::string ambience;

  // Following the game clock. The main thread keeps the device locked between frames, so the
  // device thread mixes only while AdvanceClock lets it.
  SDL_AudioDeviceID device = 0;
  bool followClock = false;
  bool locked = false;
  int bytesPerFrame = 4;
  std::mutex mixedMutex;
  std::condition_variable mixedChanged;
  uint64_t mixed = 0;   // frames mixed so far (guarded by mixedMutex)
  uint64_t origin = 0;  // frames mixed before the game's time 0

  Impl(Log& l, std::string r, MixerConfig c) : log(l), root(std::move(r)), config(c) {}

  float SoundGain() const { return muted ? 0.0f : bus[0]; }
  float MusicGain() const { return muted ? 0.0f : bus[1] * backgroundGain; }

  std::string FileOf(std::string_view asset) const {
    std::string file = root.empty() ? std::string() : root + "/";
    file.append(asset);
    file += ".wav";
    return file;
  }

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

  void ApplyVolumes() {
    if (!open) return;
    for (int ch = 0; ch < CHANNELS; ++ch) {
      float v = ch == AMBIENCE_CHANNEL ? SoundGain() * backgroundGain : SoundGain() * playVolume[ch];
      Mix_Volume(ch, Level(v));
    }
    Mix_VolumeMusic(Level(MusicGain()));
  }

  static void SDLCALL PostMix(void* self, Uint8*, int len) {
    auto* impl = static_cast<Impl*>(self);
    {
      std::lock_guard<std::mutex> hold(impl->mixedMutex);
      impl->mixed += static_cast<uint64_t>(len / impl->bytesPerFrame);
    }
    impl->mixedChanged.notify_all();
  }

  // SDL_mixer keeps its device id to itself; the device it opened is the one that plays.
  SDL_AudioDeviceID FindDevice() const {
    SDL_AudioDeviceID found = 0;
    for (SDL_AudioDeviceID id = 1; id <= 32; ++id) {
      if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_PLAYING) continue;
      if (found) return 0;  // more than one: none is surely ours
      found = id;
    }
    return found;
  }

  void StartFollowing() {
    device = FindDevice();
    if (!device) {
      log.Warning(
          "Audio: cannot tell which audio device the mixer opened; the recording runs at its own pace");
      return;
    }
    SDL_LockAudioDevice(device);
    locked = true;
    followClock = true;
    std::lock_guard<std::mutex> hold(mixedMutex);
    origin = mixed;
    log.Info("Audio: the recording follows the game clock; frame " + std::to_string(origin) +
             " of it is the game's time 0");
  }

  void StopFollowing() {
    if (locked) SDL_UnlockAudioDevice(device);
    locked = false;
    followClock = false;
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
  Mix_SetPostMix(&Impl::PostMix, &m);
  m.ApplyVolumes();
  log.Info("Audio: " + m.driver + " device, " + std::to_string(freq) + " Hz, " + std::to_string(channels) +
           " channels");
  if (toFile && m.driver == "disk") m.StartFollowing();
}

Mixer::~Mixer() {
  Impl& m = *impl_;
  if (!m.open) return;
  // Unlocked first: closing joins the device thread, which may be waiting for the lock.
  m.StopFollowing();
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_SetPostMix(nullptr, nullptr);
  for (auto& [path, c] : m.chunks)
    if (c) Mix_FreeChunk(c);
  for (auto& [path, t] : m.tunes)
    if (t) Mix_FreeMusic(t);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::PlaySound(std::string_view asset, float volume, float pan) {
  Impl& m = *impl_;
  if (!m.open || m.paused) return;
  Mix_Chunk* c = m.Chunk(asset);
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, 0);
  if (ch < 0) return;  // every channel busy: this one is not heard
  m.playVolume[static_cast<size_t>(ch)] = std::clamp(volume, 0.0f, 1.0f);
  Mix_Volume(ch, Level(m.SoundGain() * m.playVolume[static_cast<size_t>(ch)]));
  pan = std::clamp(pan, -1.0f, 1.0f);
  auto side = [](float f) { return static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, f))); };
  Mix_SetPanning(ch, side(1.0f - pan), side(1.0f + pan));
}

void Mixer::PlayMusic(std::string_view asset) {
  Impl& m = *impl_;
  if (!m.open || (m.music == asset && Mix_PlayingMusic())) return;
  Mix_Music* t = m.Tune(asset);
  m.music = asset;
  if (!t) {
    Mix_HaltMusic();
    return;
  }
  Mix_PlayMusic(t, -1);
  Mix_VolumeMusic(Level(m.MusicGain()));
  if (m.paused) Mix_PauseMusic();
}

void Mixer::StopMusic() {
  Impl& m = *impl_;
  m.music.clear();
  if (m.open) Mix_HaltMusic();
}

void Mixer::PlayAmbience(std::string_view asset) {
  Impl& m = *impl_;
  if (!m.open || (m.ambience == asset && Mix_Playing(AMBIENCE_CHANNEL))) return;
  m.ambience = asset;
  Mix_Chunk* c = m.Chunk(asset);
  if (!c) {
    Mix_HaltChannel(AMBIENCE_CHANNEL);
    return;
  }
  Mix_PlayChannel(AMBIENCE_CHANNEL, c, -1);
  m.ApplyVolumes();
  if (m.paused) Mix_Pause(AMBIENCE_CHANNEL);
}

void Mixer::StopAmbience() {
  Impl& m = *impl_;
  m.ambience.clear();
  if (m.open) Mix_HaltChannel(AMBIENCE_CHANNEL);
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
  if (!m.open) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

void Mixer::AdvanceClock(double seconds) {
  Impl& m = *impl_;
  if (!m.followClock) return;
  const uint64_t target = m.origin + static_cast<uint64_t>(std::llround(seconds * m.config.frequency));
  SDL_UnlockAudioDevice(m.device);
  m.locked = false;
  bool reached;
  {
    std::unique_lock<std::mutex> hold(m.mixedMutex);
    reached = m.mixedChanged.wait_for(hold, std::chrono::seconds(5), [&] { return m.mixed >= target; });
  }
  if (!reached) {
    m.log.Warning("Audio: the recording fell behind the game clock; it runs at its own pace from here");
    m.followClock = false;
    return;
  }
  SDL_LockAudioDevice(m.device);
  m.locked = true;
}

bool Mixer::IsOpen() const { return impl_->open; }
std::string Mixer::Driver() const { return impl_->driver; }
bool Mixer::FollowsClock() const { return impl_->followClock; }
int Mixer::ChannelVolume(int channel) const { return impl_->open ? Mix_Volume(channel, -1) : 0; }
int Mixer::MusicVolume() const { return impl_->open ? Mix_VolumeMusic(-1) : 0; }
int Mixer::ChannelsPlaying() const { return impl_->open ? Mix_Playing(-1) : 0; }
bool Mixer::ChannelPaused(int channel) const { return impl_->open && Mix_Paused(channel) != 0; }
bool Mixer::MusicPlaying() const { return impl_->open && Mix_PlayingMusic() != 0; }
bool Mixer::MusicPaused() const { return impl_->open && Mix_PausedMusic() != 0; }

}  // namespace engine
