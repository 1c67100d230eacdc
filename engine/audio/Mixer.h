#pragma once

// The sound device, on SDL2's audio: 48 kHz stereo 16-bit, mixed here in the device's callback.
// Effects play on mixer channels, the ambience bed loops on a reserved one, the music loops on
// a stream of its own. Every file is a WAV, decoded once by SDL and converted to the device's
// format when it differs; the mix sums the channels in 32 bits with each one's volume (0..128)
// and pan (0..255 a side) and clamps to 16 bits.
//
// Device: a silent device (SDL's "dummy" driver, unless SDL_AUDIODRIVER is set in the
// environment) for headless and offscreen runs, so the whole path runs everywhere. When the
// device cannot be opened the mixer logs one line and stays silent; so does a sound whose file
// is missing or broken (one line per file per run).
//
// Following the game clock: with SDL's "disk" driver (SDL_AUDIODRIVER=disk,
// SDL_DISKAUDIOFILE=<file>) and followClock set, the device renders exactly as much of the mix as
// the game's unscaled clock has run, frame by frame, however fast the run goes: frame o + n of
// the file is the game's time n / 48000 s, give or take one buffer, where o is the frame the
// log's last audio line names (SDL writes some silence while the device opens). The device then
// runs as fast as it can (SDL_DISKAUDIODELAY defaults to 0 here) and stops at the end of every
// frame's worth; what the game asks for meanwhile is handed to it with the next frame. Runs of
// the same seed give the same file. Elsewhere the device runs at its own real-time pace.

#include <memory>
#include <string>

#include "engine/audio/AudioSink.h"

namespace engine {

class Log;

struct MixerConfig {
  bool silentDevice = true;  // the dummy driver unless SDL_AUDIODRIVER says otherwise
  bool followClock = false;  // render in step with AdvanceClock when the driver writes a file
  int frequency = 48000;
  int bufferFrames = 512;  // per device callback: ~11 ms at 48 kHz
};

class Mixer final : public AudioSink {
 public:
  static constexpr int CHANNELS = 16;         // mixer channels, the ambience's included
  static constexpr int AMBIENCE_CHANNEL = 0;  // reserved: effects never take it

  // assetRoot: where "Sounds/Kick" is Sounds/Kick.wav.
  Mixer(Log& log, std::string assetRoot, MixerConfig config = {});
  ~Mixer() override;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  void PlaySound(std::string_view asset, float volume = 1.0f, float pan = 0.0f) override;
  void PlayMusic(std::string_view asset) override;
  void StopMusic() override;
  void PlayAmbience(std::string_view asset) override;
  void StopAmbience() override;
  void SetBackgroundGain(float gain) override;
  void SetBusVolume(AudioBus bus, float volume) override;
  float BusVolume(AudioBus bus) const override;
  void SetMuted(bool muted) override;
  bool Muted() const override;
  void SetPaused(bool paused) override;
  void AdvanceClock(double seconds) override;

  // --- what the device is doing, read back from the mix (nothing while following the clock) ---
  bool IsOpen() const;
  std::string Driver() const;            // SDL's audio driver in use; empty when closed
  bool FollowsClock() const;             // rendering in step with the game clock
  int ChannelVolume(int channel) const;  // 0..128
  int MusicVolume() const;               // 0..128
  int ChannelsPlaying() const;           // the ambience's included
  bool ChannelPaused(int channel) const;
  bool MusicPlaying() const;
  bool MusicPaused() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
