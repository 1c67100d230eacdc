/*
 * Merges one surface property of two touching colliders; the enumerators' order is the ranking, so
 * 0.6 with Average against 0.2 with Minimum gives 0.2.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>

namespace engine {

float PhysicsMaterial::Combine(float a, MaterialCombine ma, float b, MaterialCombine mb) {
  switch (std::max(ma, mb)) {
    case MaterialCombine::Average: return (a + b) * 0.5f;
    case MaterialCombine::Minimum: return std::min(a, b);
    case MaterialCombine::Multiply: return a * b;
    case MaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

}  // namespace engine
