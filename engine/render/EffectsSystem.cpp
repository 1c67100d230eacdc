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
  // as they would on screen.
  for (Component* c : engine_.ComponentsOf<RenderComponent>()) {
    auto* rc = static_cast<RenderComponent*>(c);
    if (rc->Kind() == RenderKind::Trail) {
      static_cast<Trail*>(rc)->Simulate(now);
    } else if (rc->Kind() == RenderKind::Particles) {
      static_cast<ParticleEffect*>(rc)->Simulate(dt);
    }
  }
}

}  // namespace engine
