#pragma once

// The audio module: owns the engine's sink, holds it while the application is in the
// background and tells it how far the game's clock has run. Optional like the renderer: an
// engine without it has no sound, and game code that asks Sink() for one gets nullptr.

#include <memory>

#include "engine/audio/AudioSink.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSystem final : public EngineModule {
 public:
  AudioSystem(Engine& engine, std::unique_ptr<AudioSink> sink);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The sink of an engine, or nullptr when it has no audio module.
  static AudioSink* Sink(Engine& engine) {
    auto* a = engine.Module<AudioSystem>();
    return a ? a->sink_.get() : nullptr;
  }
  AudioSink& GetSink() { return *sink_; }

  void OnInputSnapshot() override;
  void OnEndFrame() override;

 private:
  Engine& engine_;
  std::unique_ptr<AudioSink> sink_;
  bool paused_ = false;
  double clock_ = 0.0;  // unscaled seconds of the frames run so far
};

}  // namespace engine
