#include "engine/render/EffectsSystem.h"

#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"

namespace engine {

EffectsSystem& EffectsSystem::Ensure(Engine& engine) {
  if (auto* existing = engine.Module<EffectsSystem>()) return *existing;
  return *engine.AddModule(std::make_unique<EffectsSystem>(engine));
}

void EffectsSystem::OnRender() {
  float dt = engine_.GetTime().DeltaTime();
  double now = engine_.GetTime().TimeSinceStartPrecise();
  // Inactive effects are stepped too: their particles and trail points age out while hidden,
  // as they would on screen. Each kind in creation order; the two kinds share no state.
  for (Component* c : engine_.ComponentsOf<Trail>()) static_cast<Trail*>(c)->Simulate(now);
  for (Component* c : engine_.ComponentsOf<ParticleEffect>()) static_cast<ParticleEffect*>(c)->Simulate(dt);
}

}  // namespace engine
