#pragma once

// Surface properties of a collider. When two colliders touch, each property is combined with
// the rule of higher rank among the two (Average < Minimum < Multiply < Maximum).

namespace engine {

enum class MaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;  // 0: no bounce, 1: elastic
  MaterialCombine frictionCombine = MaterialCombine::Average;
  MaterialCombine bounceCombine = MaterialCombine::Average;

  bool operator==(const PhysicsMaterial&) const = default;

  static float Combine(float a, MaterialCombine ma, float b, MaterialCombine mb);
};

}  // namespace engine
