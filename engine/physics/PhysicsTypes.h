#pragma once

// Small value types of the physics layer shared by bodies, colliders and the world.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class SceneObject;

// How AddForce / AddTorque act. Everything added is applied at the next fixed step, then cleared.
//   Force          mass-dependent, over one step:   dv = F * dt / m   (torque: dw = I^-1 * t * dt)
//   Acceleration   mass ignored, over one step:     dv = a * dt
//   Impulse        mass-dependent, whole:           dv = J / m        (torque: dw = I^-1 * L)
//   VelocityChange mass ignored, whole:             dv = v
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Continuous detection sweeps a fast body against solid colliders so that it cannot tunnel
// through thin ones. It needs a single convex solid collider on the body.
enum class CollisionDetection { Discrete, Continuous };

constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
constexpr int LAYER_COUNT = 32;

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's own object, never its body's
  Vector3 point;
  float distance = 0.0f;
  Vector3 normal;
};

// One segment of a collider outline for debug drawing, in world space.
struct Line {
  Vector3 from;
  Vector3 to;
  Color color;
};

}  // namespace engine
