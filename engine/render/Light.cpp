/*
 * Finds the light that applies to the scene and the direction it shines.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"

namespace engine {

Vector3 Light::Direction() const { return Object().Forward(); }

Light* FindSceneLight(Engine& engine) {
  for (Component* c : engine.ComponentsOf<RenderComponent>()) {
    auto* rc = static_cast<RenderComponent*>(c);
    // The kind test must come before the cast, which is unchecked.
    if (rc->Kind() != RenderKind::Light) continue;
    auto* light = static_cast<Light*>(rc);
    if (light->Enabled() && light->Object().ActiveInHierarchy()) return light;
  }
  return nullptr;
}

}  // namespace engine
