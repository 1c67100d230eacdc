#pragma once

// What the game asks of sound: one-shot effects, one looping music stream, one looping
// ambience bed, two bus volumes and a master mute. The game talks to this interface only; the
// mixer (engine/audio/Mixer.h) plays it through the sound device, tests record it.
//
// Assets are paths under the asset root without extension, as elsewhere: "Sounds/Kick" is
// <asset root>/Sounds/Kick.wav. A sink never fails loudly: what it cannot play is silence.

#include <string_view>

namespace engine {

enum class AudioBus { Sound, Music };

class AudioSink {
 public:
  virtual ~AudioSink() = default;

  // A one-shot effect on the sound bus. volume 0..1 on top of the bus; pan -1 (left) .. 1 (right).
  virtual void PlaySound(std::string_view asset, float volume = 1.0f, float pan = 0.0f) = 0;
  // The music stream, looping until stopped or replaced. Asking for the asset already playing
  // keeps it going from where it is.
  virtual void PlayMusic(std::string_view asset) = 0;
  virtual void StopMusic() = 0;
  // A looping bed on the sound bus (a crowd), with the same keep-going rule as the music.
  virtual void PlayAmbience(std::string_view asset) = 0;
  virtual void StopAmbience() = 0;
  // Gain of music and ambience on top of their buses, 0..1: lowered to let effects through.
  virtual void SetBackgroundGain(float gain) = 0;

  // 0..1; 0 silences the bus without stopping what plays on it.
  virtual void SetBusVolume(AudioBus bus, float volume) = 0;
  virtual float BusVolume(AudioBus bus) const = 0;
  // Silences every bus; unmuting brings back the bus volumes as they are then.
  virtual void SetMuted(bool muted) = 0;
  virtual bool Muted() const = 0;
  // The application is in the background: everything holds where it is.
  virtual void SetPaused(bool paused) = 0;

  // The game's unscaled clock has reached `seconds`. A sink that renders its mix in step with
  // the game (a recording of a run faster than real time) may produce output up to there.
  virtual void AdvanceClock(double seconds) {}
};

}  // namespace engine
