#pragma once

// A sink that plays nothing and keeps what it was asked, for tests of the code that drives sound.

#include <string>
#include <vector>

#include "engine/audio/AudioSink.h"

namespace engine {

class RecordingAudioSink final : public AudioSink {
 public:
  struct Play {
    std::string asset;
    float volume;
    float pan;
  };

  std::vector<Play> sounds;              // every PlaySound, in order
  std::string music;                     // what the music stream plays; empty: stopped
  std::string ambience;                  // the ambience bed; empty: stopped
  std::vector<std::string> musicStarts;  // every change of music, stops as ""
  float backgroundGain = 1.0f;
  float soundVolume = 1.0f;
  float musicVolume = 1.0f;
  bool muted = false;
  bool paused = false;
  double clock = 0.0;

  int Count(const std::string& asset) const {
    int n = 0;
    for (const Play& p : sounds)
      if (p.asset == asset) ++n;
    return n;
  }

  void PlaySound(std::string_view asset, float volume, float pan) override {
    sounds.push_back({std::string(asset), volume, pan});
  }
  void PlayMusic(std::string_view asset) override {
    if (music == asset) return;
    music = asset;
    musicStarts.push_back(music);
  }
  void StopMusic() override {
    if (music.empty()) return;
    music.clear();
    musicStarts.emplace_back();
  }
  void PlayAmbience(std::string_view asset) override { ambience = asset; }
  void StopAmbience() override { ambience.clear(); }
  void SetBackgroundGain(float gain) override { backgroundGain = gain; }
  void SetBusVolume(AudioBus bus, float volume) override {
    (bus == AudioBus::Sound ? soundVolume : musicVolume) = volume;
  }
  float BusVolume(AudioBus bus) const override { return bus == AudioBus::Sound ? soundVolume : musicVolume; }
  void SetMuted(bool m) override { muted = m; }
  bool Muted() const override { return muted; }
  void SetPaused(bool p) override { paused = p; }
  void AdvanceClock(double seconds) override { clock = seconds; }

  // What a listener would hear of the sound bus now, 0..1.
  float AudibleSound() const { return muted ? 0.0f : soundVolume; }
  float AudibleMusic() const { return muted ? 0.0f : musicVolume; }
};

}  // namespace engine
