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

  // The defaults give a sunny afternoon: a warm sun, a bluish sky fill, a darker warm bounce
  // from the ground, summing to a little over 1 on sunlit tops so colours stay vivid.
  static constexpr Color DEFAULT_COLOR{1.0f, 0.96f, 0.90f, 1.0f};
  static constexpr float DEFAULT_INTENSITY = 0.72f;
  static constexpr Color DEFAULT_SKY{0.44f, 0.48f, 0.56f, 1.0f};
  static constexpr Color DEFAULT_GROUND{0.30f, 0.28f, 0.26f, 1.0f};

  Color color = DEFAULT_COLOR;
  float intensity = DEFAULT_INTENSITY;
  // Hemisphere ambient: faces pointing up get the sky colour, faces pointing down the ground's.
  Color ambientSky = DEFAULT_SKY;
  Color ambientGround = DEFAULT_GROUND;

  Vector3 Direction() const;
};

// The first enabled light on an object active in the hierarchy, or nullptr.
Light* FindSceneLight(Engine& engine);

}  // namespace engine
