#pragma once

// The scene's directional light and ambient. The renderer uses the first enabled light on an
// object active in the hierarchy; it shines along its object's forward (+z) axis. With no light
// the scene gets a default sun from above and behind the camera's usual view.

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class Engine;

class Light : public RenderComponent {
 public:
  RenderKind Kind() const override { return RenderKind::Light; }

  Color color{1.0f, 0.97f, 0.92f, 1.0f};
  float intensity = 0.85f;
  // Hemisphere ambient: faces pointing up get the sky colour, faces pointing down the ground's.
  Color ambientSky{0.62f, 0.68f, 0.78f, 1.0f};
  Color ambientGround{0.42f, 0.40f, 0.36f, 1.0f};

  Vector3 Direction() const;
};

// The first enabled light on an object active in the hierarchy, or nullptr.
Light* FindSceneLight(Engine& engine);

}  // namespace engine
