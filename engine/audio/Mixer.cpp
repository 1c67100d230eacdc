#include "engine/audio/Mixer.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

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
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int MAX_LEVEL = 128;  // a channel's or the music's full volume
constexpr int FULL_SIDE = 255;  // a side's full share of a panned effect

int Level(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MAX_LEVEL)); }

// A decoded file: 16-bit stereo frames at the device's rate, interleaved. A file already in
// that format is mapped rather than read: its pages come in as the mix reaches them, so a long
// tune costs nothing at start.
struct Sound {
  const int16_t* pcm = nullptr;
  size_t frames = 0;
  std::vector<int16_t> owned;
  void* map = nullptr;
  size_t mapSize = 0;

  Sound() = default;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
  ~Sound() {
    if (map) munmap(map, mapSize);
  }
  size_t Frames() const { return frames; }
};

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The file mapped, when it is a plain PCM WAV of 16-bit stereo at `rate` on a little-endian
// machine; nullptr for anything else, which SDL then decodes.
std::unique_ptr<Sound> MapIfPlain(const std::string& file, int rate) {
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN) return nullptr;
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* map = MAP_FAILED;
  const size_t size = fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  if (size >= 44) map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(map);
  bool plain = false;
  size_t dataAt = 0, dataSize = 0;
  if (std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
    bool format = false;
    for (size_t at = 12; at + 8 <= size;) {
      const size_t length = Le32(bytes + at + 4);
      const uint8_t* body = bytes + at + 8;
      if (std::memcmp(bytes + at, "fmt ", 4) == 0 && length >= 16 && at + 8 + 16 <= size) {
        format = Le16(body) == 1 && Le16(body + 2) == 2 && Le32(body + 4) == static_cast<uint32_t>(rate) &&
                 Le16(body + 14) == 16;
      } else if (std::memcmp(bytes + at, "data", 4) == 0) {
        dataAt = at + 8;
        dataSize = std::min(length, size - dataAt);
        plain = format;
        break;
      }
      at += 8 + length + (length & 1);
    }
  }
  if (!plain || dataSize < 4) {
    munmap(map, size);
    return nullptr;
  }
  auto sound = std::make_unique<Sound>();
  sound->map = map;
  sound->mapSize = size;
  sound->pcm = reinterpret_cast<const int16_t*>(bytes + dataAt);
  sound->frames = dataSize / 4;
  return sound;
}

// What plays on a channel or on the music stream. Read and written on the device thread while it
// mixes, elsewhere only under the device's lock.
struct Voice {
  const Sound* sound = nullptr;  // nullptr: the channel is free
  size_t frame = 0;
  bool loop = false;
  bool paused = false;
  int volume = MAX_LEVEL;
  int left = FULL_SIDE, right = FULL_SIDE;

  bool Playing() const { return sound != nullptr; }
  void Start(const Sound* s, bool looping) {
    sound = s;
    frame = 0;
    loop = looping;
    paused = false;
  }
  void Halt() {
    sound = nullptr;
    paused = false;
  }
  // Adds this voice's next frames to the mix, as whole-scale int32 sums per sample.
  void MixInto(int32_t* mix, size_t frames, int level) {
    if (!sound || paused) return;
    const size_t total = sound->Frames();
    if (total == 0) {
      Halt();
      return;
    }
    // One product per side: volume / 128 times the side's share / 255.
    const int32_t gainL = level * left, gainR = level * right;
    constexpr int32_t SCALE = MAX_LEVEL * FULL_SIDE;
    const int16_t* pcm = sound->pcm;
    for (size_t i = 0; i < frames; ++i) {
      if (frame >= total) {
        if (!loop) {
          Halt();
          return;
        }
        frame = 0;
      }
      mix[2 * i] += pcm[2 * frame] * gainL / SCALE;
      mix[2 * i + 1] += pcm[2 * frame + 1] * gainR / SCALE;
      ++frame;
    }
  }
};

}  // namespace

struct Mixer::Impl {
  Log& log;
  std::string root;
  MixerConfig config;
  bool open = false;
  std::string driver;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec have{};  // the format the device was opened with: 16-bit stereo at config.frequency
  // Loaded once per asset; nullptr: failed to load, said so once. Effects and the ambience share
  // one table, the music has its own (it is asked for, and reported, as a stream of its own).
  std::unordered_map<std::string, std::unique_ptr<Sound>> chunks;
  std::unordered_map<std::string, std::unique_ptr<Sound>> tunes;
  std::array<float, CHANNELS> playVolume{};
  float bus[2] = {1.0f, 1.0f};
  bool muted = false;
  bool paused = false;
  float backgroundGain = 1.0f;
  std::string music;     // what the music stream was asked to play
  std::string ambience;  // what the ambience channel was asked to play
  int bytesPerFrame = 4;

  // The device thread's (see Voice).
  std::array<Voice, CHANNELS> channels;
  Voice tune;
  std::vector<int32_t> mix;

  // Following the game clock. The device thread stops at the end of every buffer that reaches
  // the game's clock (inside the device callback, holding SDL's audio lock) until the game has
  // run its next frame. The main thread therefore never touches the voices meanwhile: its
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

  // Runs a request on the voices now (under the device's lock), or queues it while following
  // the clock.
  template <class F>
  void Do(F&& fn) {
    if (!open) return;
    if (following) {
      pending.emplace_back(std::forward<F>(fn));
      return;
    }
    SDL_LockAudioDevice(device);
    fn();
    SDL_UnlockAudioDevice(device);
  }

  // Reads the voices from the main thread: nothing while the device thread owns them.
  template <class F>
  auto Read(F&& fn) const -> decltype(fn()) {
    if (!open || following) return decltype(fn()){};
    SDL_LockAudioDevice(device);
    auto value = fn();
    SDL_UnlockAudioDevice(device);
    return value;
  }

  float SoundGain() const { return muted ? 0.0f : bus[0]; }
  float MusicGain() const { return muted ? 0.0f : bus[1] * backgroundGain; }

  std::string FileOf(std::string_view asset) const {
    std::string file = root.empty() ? std::string() : root + "/";
    file.append(asset);
    file += ".wav";
    return file;
  }

  // A WAV file in the device's format: SDL decodes it and converts rate, channels and sample
  // format where they differ. Empty with SDL's reason when it cannot.
  std::unique_ptr<Sound> Decode(const std::string& file, std::string& why) const {
    if (have.format == AUDIO_S16SYS && have.channels == 2)
      if (std::unique_ptr<Sound> mapped = MapIfPlain(file, have.freq)) return mapped;
    SDL_AudioSpec got{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &got, &data, &length)) {
      why = SDL_GetError();
      return nullptr;
    }
    auto sound = std::make_unique<Sound>();
    if (got.format == have.format && got.channels == have.channels && got.freq == have.freq) {
      sound->owned.resize(length / sizeof(int16_t) / 2 * 2);
      std::memcpy(sound->owned.data(), data, sound->owned.size() * sizeof(int16_t));
      SDL_FreeWAV(data);
      sound->pcm = sound->owned.data();
      sound->frames = sound->owned.size() / 2;
      return sound;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, got.format, got.channels, got.freq, have.format, have.channels, have.freq) <
        0) {
      why = SDL_GetError();
      SDL_FreeWAV(data);
      return nullptr;
    }
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), data, length);
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) {
      why = SDL_GetError();
      return nullptr;
    }
    const size_t samples = static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t) / 2 * 2;
    sound->owned.resize(samples);
    std::memcpy(sound->owned.data(), work.data(), samples * sizeof(int16_t));
    sound->pcm = sound->owned.data();
    sound->frames = samples / 2;
    return sound;
  }

  // Loading takes no audio lock, so the main thread loads even while following. A loaded sound
  // stays until the mixer goes, after the device has closed.
  const Sound* Load(std::unordered_map<std::string, std::unique_ptr<Sound>>& table, std::string_view asset,
                    const char* what) {
    std::string key(asset);
    auto it = table.find(key);
    if (it != table.end()) return it->second.get();
    std::string file = FileOf(asset);
    std::string why;
    std::unique_ptr<Sound> sound = Decode(file, why);
    if (!sound)
      log.Error(std::string("Audio: cannot load the ") + what + " " + key + " (" + file + "): " + why +
                "; it stays silent");
    return table.emplace(std::move(key), std::move(sound)).first->second.get();
  }
  const Sound* Chunk(std::string_view asset) { return Load(chunks, asset, "sound"); }
  const Sound* Tune(std::string_view asset) { return Load(tunes, asset, "music"); }

  // The levels are worked out where the request runs: playVolume belongs to that thread.
  void ApplyVolumes() {
    const float sound = SoundGain(), bed = SoundGain() * backgroundGain;
    const int musicLevel = Level(MusicGain());
    Do([this, sound, bed, musicLevel] {
      for (int ch = 0; ch < CHANNELS; ++ch)
        channels[static_cast<size_t>(ch)].volume =
            Level(ch == AMBIENCE_CHANNEL ? bed : sound * playVolume[static_cast<size_t>(ch)]);
      tune.volume = musicLevel;
    });
  }

  // The first free channel that the ambience has not reserved; -1 when all are busy.
  int FreeChannel() const {
    for (int ch = AMBIENCE_CHANNEL + 1; ch < CHANNELS; ++ch)
      if (!channels[static_cast<size_t>(ch)].Playing()) return ch;
    return -1;
  }

  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    static_cast<Impl*>(self)->Fill(stream, len);
  }

  // On the device thread: one buffer of the mix, then the clock's gate.
  void Fill(Uint8* stream, int len) {
    const size_t frames = static_cast<size_t>(len / bytesPerFrame);
    mix.assign(frames * 2, 0);
    for (Voice& v : channels) v.MixInto(mix.data(), frames, v.volume);
    tune.MixInto(mix.data(), frames, tune.volume);
    auto* out = reinterpret_cast<int16_t*>(stream);
    for (size_t i = 0; i < frames * 2; ++i)
      out[i] = static_cast<int16_t>(std::clamp<int32_t>(mix[i], INT16_MIN, INT16_MAX));
    Mixed(len);
  }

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
    SDL_LockAudioDevice(device);
    for (auto& r : pending) r();
    SDL_UnlockAudioDevice(device);
    pending.clear();
  }

  // The file also holds what the device wrote while it was still opening and paused (silence
  // the mixer never made), so where the game's time 0 lies is known once the file is closed: its
  // frames less those mixed, plus those mixed before the game's clock started.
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
  SDL_AudioSpec want{};
  want.freq = config.frequency;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(std::clamp(config.bufferFrames, 16, 32768));
  want.callback = &Impl::Callback;
  want.userdata = &m;
  // No changes allowed: SDL converts to whatever the hardware wants, the mix stays in this format.
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &m.have, 0);
  if (m.device == 0) {
    log.Error(std::string("Audio: cannot open the sound device (") + SDL_GetError() +
              "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  m.open = true;
  const char* d = SDL_GetCurrentAudioDriver();
  m.driver = d ? d : "";
  m.bytesPerFrame = std::max(1, m.have.channels * static_cast<int>(SDL_AUDIO_BITSIZE(m.have.format)) / 8);
  m.mix.reserve(static_cast<size_t>(m.have.samples) * 2);
  m.ApplyVolumes();
  log.Info("Audio: " + m.driver + " device, " + std::to_string(m.have.freq) + " Hz, " +
           std::to_string(m.have.channels) + " channels");
  SDL_PauseAudioDevice(m.device, 0);
  if (toFile && m.driver == "disk") m.StartFollowing();
}

Mixer::~Mixer() {
  Impl& m = *impl_;
  if (!m.open) return;
  const bool followed = m.following;
  m.StopFollowing();
  m.Do([&m] {
    for (Voice& v : m.channels) v.Halt();
    m.tune.Halt();
  });
  // The callback runs to the end: every buffer the device takes is counted.
  SDL_CloseAudioDevice(m.device);
  m.chunks.clear();
  m.tunes.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (followed) m.ReportOrigin();
}

void Mixer::PlaySound(std::string_view asset, float volume, float pan) {
  Impl& m = *impl_;
  if (!m.open || m.paused) return;
  const Sound* c = m.Chunk(asset);
  if (!c) return;
  const float v = std::clamp(volume, 0.0f, 1.0f);
  pan = std::clamp(pan, -1.0f, 1.0f);
  auto side = [](float f) { return static_cast<int>(std::lround(255.0f * std::min(1.0f, f))); };
  const int left = side(1.0f - pan), right = side(1.0f + pan);
  Impl* impl = &m;
  const float gain = m.SoundGain();
  m.Do([impl, c, v, gain, left, right] {
    int ch = impl->FreeChannel();
    if (ch < 0) return;  // every channel busy: this one is not heard
    Voice& voice = impl->channels[static_cast<size_t>(ch)];
    voice.Start(c, false);
    // Kept for the bus changes that come while it plays.
    impl->playVolume[static_cast<size_t>(ch)] = v;
    voice.volume = Level(gain * v);
    voice.left = left;
    voice.right = right;
  });
}

void Mixer::PlayMusic(std::string_view asset) {
  Impl& m = *impl_;
  if (!m.open || m.music == asset) return;
  m.music = asset;
  const Sound* t = m.Tune(asset);
  const int level = Level(m.MusicGain());
  const bool paused = m.paused;
  Impl* impl = &m;
  m.Do([impl, t, level, paused] {
    if (!t) {
      impl->tune.Halt();
      return;
    }
    impl->tune.Start(t, true);
    impl->tune.volume = level;
    impl->tune.paused = paused;
  });
}

void Mixer::StopMusic() {
  Impl& m = *impl_;
  m.music.clear();
  Impl* impl = &m;
  m.Do([impl] { impl->tune.Halt(); });
}

void Mixer::PlayAmbience(std::string_view asset) {
  Impl& m = *impl_;
  if (!m.open || m.ambience == asset) return;
  m.ambience = asset;
  const Sound* c = m.Chunk(asset);
  const bool paused = m.paused;
  Impl* impl = &m;
  m.Do([impl, c, paused] {
    Voice& bed = impl->channels[AMBIENCE_CHANNEL];
    if (!c) {
      bed.Halt();
      return;
    }
    bed.Start(c, true);
    bed.paused = paused;
  });
  m.ApplyVolumes();
}

void Mixer::StopAmbience() {
  Impl& m = *impl_;
  m.ambience.clear();
  Impl* impl = &m;
  m.Do([impl] { impl->channels[AMBIENCE_CHANNEL].Halt(); });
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
  Impl* impl = &m;
  m.Do([impl, paused] {
    // What plays holds where it is; a free channel has nothing to hold.
    for (Voice& v : impl->channels)
      if (v.Playing()) v.paused = paused;
    if (impl->tune.Playing()) impl->tune.paused = paused;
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
// Read from the voices, which the device thread owns while following the clock.
int Mixer::ChannelVolume(int channel) const {
  if (channel < 0 || channel >= CHANNELS) return 0;
  const Impl& m = *impl_;
  return m.Read([&m, channel] { return m.channels[static_cast<size_t>(channel)].volume; });
}
int Mixer::MusicVolume() const {
  const Impl& m = *impl_;
  return m.Read([&m] { return m.tune.volume; });
}
int Mixer::ChannelsPlaying() const {
  const Impl& m = *impl_;
  return m.Read([&m] {
    return static_cast<int>(
        std::count_if(m.channels.begin(), m.channels.end(), [](const Voice& v) { return v.Playing(); }));
  });
}
bool Mixer::ChannelPaused(int channel) const {
  if (channel < 0 || channel >= CHANNELS) return false;
  const Impl& m = *impl_;
  return m.Read([&m, channel] { return m.channels[static_cast<size_t>(channel)].paused; });
}
bool Mixer::MusicPlaying() const {
  const Impl& m = *impl_;
  return m.Read([&m] { return m.tune.Playing(); });
}
bool Mixer::MusicPaused() const {
  const Impl& m = *impl_;
  return m.Read([&m] { return m.tune.Playing() && m.tune.paused; });
}

}  // namespace engine
