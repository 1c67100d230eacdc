#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioSink> sink)
    : engine_(engine), sink_(std::move(sink)) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::OnInputSnapshot() {
  // The platform sets the flag between frames, before the frame that tells the scripts.
  if (engine_.Paused() == paused_) return;
  paused_ = engine_.Paused();
  sink_->SetPaused(paused_);
}

void AudioSystem::OnEndFrame() {
  clock_ += engine_.GetTime().UnscaledDeltaTime();
  sink_->AdvanceClock(clock_);
}

}  // namespace engine
