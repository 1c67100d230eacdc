#pragma once

// Scene pieces shared by the physics tests and the physics benchmark.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Script.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"

namespace physics_test {

using engine::Vector3;

// One bone of the test figure: its object sits at the joint with its parent, its capsule hangs
// off that point (so the centre of mass is away from the object origin, as in real figures).
struct BoneDesc {
  const char* name;
  int parent;       // index in the table, -1 for the root
  Vector3 origin;   // world position of the object (= joint pivot), standing figure at x = z = 0
  int capsuleAxis;  // 0 x, 1 y, 2 z
  float radius;
  float height;    // capsule length, caps included
  Vector3 center;  // capsule centre in the object's space
  float mass;
  bool hinge;                    // hinge to the parent, else cone-twist
  Vector3 axis;                  // joint axis in the object's space
  Vector3 swingAxis;             // cone-twist only
  float limitA, limitB, limitC;  // hinge: min, max, -; cone: swing1, swing2, twist (degrees)
};

// The 11 bones of a standing figure, feet just above y = 0.
const std::vector<BoneDesc>& FigureBones();

struct Figure {
  std::vector<engine::SceneObject*> bones;
  std::vector<engine::RigidBody*> bodies;
  std::vector<engine::Joint*> joints;
};

// Builds the figure at `offset`, every body kinematic or dynamic.
Figure BuildFigure(engine::Engine& e, Vector3 offset, bool kinematic, int layer = 0);

// A static ground box whose top face is at y = 0.
engine::SceneObject* BuildGround(engine::Engine& e, float halfSize = 50.0f);

// A dynamic box prop of edge `size` at `position`.
engine::RigidBody* BuildProp(engine::Engine& e, Vector3 position, float size, float mass);

// Records every physics event it receives as "kind:other" (other = the other collider's object).
class EventRecorder : public engine::Script {
 public:
  std::vector<std::string> events;
  engine::CollisionInfo lastCollision;
  void OnTriggerEnter(engine::Collider& other) override {
    events.push_back("enter:" + other.Object().Name());
  }
  void OnTriggerExit(engine::Collider& other) override { events.push_back("exit:" + other.Object().Name()); }
  void OnCollisionEnter(const engine::CollisionInfo& c) override {
    lastCollision = c;
    events.push_back("collision:" + (c.other ? c.other->Name() : std::string("?")));
  }
  int Count(const std::string& e) const;
};

}  // namespace physics_test
