#pragma once

#include "engine/core/Component.h"

namespace engine {

enum class RenderKind { Mesh, Camera, Light, Line, Trail, Particles };

// Base of the components the renderer and the effects step gather every frame, so that one
// cast per component sorts the scene.
class RenderComponent : public Component {
 public:
  using ListedAs = RenderComponent;
  RenderComponent() { JoinKind<RenderComponent>(); }
  virtual RenderKind Kind() const = 0;
};

}  // namespace engine
