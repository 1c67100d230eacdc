#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {

// The ball: a prolate body along +z with pointed tips, `length` tip to tip.
std::shared_ptr<const engine::Mesh> FootballMesh(float length = 0.28f, float radius = 0.085f,
                                                 int segments = 16, int rings = 12);
// The same ball, made once per engine and shared (see SharedMeshes).
std::shared_ptr<const engine::Mesh> FootballMesh(engine::Engine& e, float length = 0.28f,
                                                 float radius = 0.085f, int segments = 16, int rings = 12);

}  // namespace game
