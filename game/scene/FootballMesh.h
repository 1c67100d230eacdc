#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace game {

// The ball: a prolate body along +z with pointed tips, `length` tip to tip.
std::shared_ptr<const engine::Mesh> FootballMesh(float length = 0.28f, float radius = 0.085f,
                                                 int segments = 16, int rings = 12);

}  // namespace game
