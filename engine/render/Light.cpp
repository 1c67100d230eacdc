#include "engine/render/Light.h"

#include "engine/core/Engine.h"

namespace engine {

Vector3 Light::Direction() const { return Object().Forward(); }

Light* FindSceneLight(Engine& engine) {
  for (Component* c : engine.AllComponents()) {
    auto* light = dynamic_cast<Light*>(c);
    if (light && light->Enabled() && light->Object().ActiveInHierarchy()) return light;
  }
  return nullptr;
}

}  // namespace engine
