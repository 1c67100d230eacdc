#pragma once

// Steps trails and particle effects once per frame in the render phase, with the frame's
// scaled time. It runs with or without a renderer, so effect state is the same in headless
// runs and tests; Renderer adds one if the engine has none. Add it before modules whose
// OnRender reads effect state.

#include "engine/core/Engine.h"

namespace engine {

class EffectsSystem : public EngineModule {
 public:
  explicit EffectsSystem(Engine& engine) : engine_(engine) {}

  // The engine's effects system, added if there is none yet.
  static EffectsSystem& Ensure(Engine& engine);

  void OnRender() override;

 private:
  Engine& engine_;
};

}  // namespace engine
