/*
 * Builds the scenes that the physics tests share: an articulated figure from a table of bones, a
 * static ground, a loose box, and the counting part of the event recorder. Objects and components
 * are created through the engine that is passed in, and callers get plain pointers to them. The
 * figure is made in two passes over the same table, first the objects with capsules and bodies,
 * then the joints that tie the bodies together, so table order fixes the index of a bone in the
 * result.
 */
#include "PhysicsTestScenes.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"

namespace physics_test {

using namespace engine;

// Each parent index points to an earlier row, which BuildFigure relies on: a new bone must come
// after its parent, and inserting a row shifts the indices behind it. The table is built once, on
// the first call.
const std::vector<BoneDesc>& FigureBones() {
  // One row per entry, so that the table reads as a table.
  // clang-format off
  static const std::vector<BoneDesc> bones = {
      // name        parent origin                 axis r     h     centre                mass  hinge  axis        swing       limits
      {"Pelvis", -1, {0.0f, 1.0f, 0.0f}, 0, 0.12f, 0.36f, {0, 0, 0}, 10.0f, false, {0, 1, 0}, {0, 0, 1}, 0, 0, 0},
      {"Spine", 0, {0.0f, 1.1f, 0.0f}, 1, 0.12f, 0.42f, {0, 0.2f, 0}, 10.0f, false, {0, 1, 0}, {0, 0, 1}, 30, 30, 20},
      {"Head", 1, {0.0f, 1.52f, 0.0f}, 1, 0.10f, 0.26f, {0, 0.13f, 0}, 5.0f, false, {0, 1, 0}, {0, 0, 1}, 30, 30, 30},
      {"UpperArmL", 1, {-0.2f, 1.42f, 0.0f}, 0, 0.06f, 0.32f, {-0.16f, 0, 0}, 2.0f, false, {-1, 0, 0}, {0, 0, 1}, 70, 70, 30},
      {"LowerArmL", 3, {-0.52f, 1.42f, 0.0f}, 0, 0.05f, 0.30f, {-0.15f, 0, 0}, 1.5f, true, {0, 1, 0}, {}, -90, 90, 0},
      {"UpperArmR", 1, {0.2f, 1.42f, 0.0f}, 0, 0.06f, 0.32f, {0.16f, 0, 0}, 2.0f, false, {1, 0, 0}, {0, 0, 1}, 70, 70, 30},
      {"LowerArmR", 5, {0.52f, 1.42f, 0.0f}, 0, 0.05f, 0.30f, {0.15f, 0, 0}, 1.5f, true, {0, 1, 0}, {}, -90, 90, 0},
      {"UpperLegL", 0, {-0.1f, 0.92f, 0.0f}, 1, 0.08f, 0.44f, {0, -0.22f, 0}, 7.0f, false, {0, -1, 0}, {0, 0, 1}, 60, 30, 20},
      {"LowerLegL", 7, {-0.1f, 0.48f, 0.0f}, 1, 0.06f, 0.44f, {0, -0.22f, 0}, 4.0f, true, {1, 0, 0}, {}, -90, 90, 0},
      {"UpperLegR", 0, {0.1f, 0.92f, 0.0f}, 1, 0.08f, 0.44f, {0, -0.22f, 0}, 7.0f, false, {0, -1, 0}, {0, 0, 1}, 60, 30, 20},
      {"LowerLegR", 9, {0.1f, 0.48f, 0.0f}, 1, 0.06f, 0.44f, {0, -0.22f, 0}, 4.0f, true, {1, 0, 0}, {}, -90, 90, 0},
  };
  // clang-format on
  return bones;
}

Figure BuildFigure(Engine& e, Vector3 offset, bool kinematic, int layer) {
  Figure f;
  const auto& descs = FigureBones();
  for (const BoneDesc& s : descs) {
    // Reads f.bones while it is still being filled: LowerArmL, row 4, finds UpperArmL at index 3
    // because that row was pushed before.
    SceneObject* parent = s.parent >= 0 ? f.bones[static_cast<size_t>(s.parent)] : nullptr;
    SceneObject* bone = e.CreateObject(s.name, parent);
    // Origins are world positions, so the offset goes on each bone in full and does not add up
    // down the hierarchy.
    bone->SetPosition(s.origin + offset);
    bone->SetLayer(layer);
    auto* cap = bone->AddComponent<CapsuleCollider>();
    cap->SetDirection(static_cast<CapsuleAxis>(s.capsuleAxis));
    cap->SetRadius(s.radius);
    cap->SetHeight(s.height);
    cap->SetCenter(s.center);
    auto* body = bone->AddComponent<RigidBody>();
    body->SetMass(s.mass);
    body->SetKinematic(kinematic);
    f.bones.push_back(bone);
    f.bodies.push_back(body);
  }
  // The root has no joint, so f.joints is one shorter than f.bones: joints[k] belongs to bones[k +
  // 1].
  for (size_t i = 0; i < descs.size(); ++i) {
    const BoneDesc& s = descs[i];
    if (s.parent < 0) continue;
    RigidBody* parentBody = f.bodies[static_cast<size_t>(s.parent)];
    if (s.hinge) {
      auto* h = f.bones[i]->AddComponent<HingeJoint>();
      h->SetConnectedBody(parentBody);
      h->SetAxis(s.axis);
      h->SetUseLimits(true);
      h->SetLimits(s.limitA, s.limitB);
      f.joints.push_back(h);
    } else {
      auto* c = f.bones[i]->AddComponent<ConeTwistJoint>();
      c->SetConnectedBody(parentBody);
      c->SetAxis(s.axis);
      c->SetSwingAxis(s.swingAxis);
      c->SetLimits(s.limitA, s.limitB, s.limitC);
      f.joints.push_back(c);
    }
  }
  return f;
}

SceneObject* BuildGround(Engine& e, float halfSize) {
  SceneObject* g = e.CreateObject("Ground");
  // The box is 1 high, so a centre at y = -0.5 puts its top face at 0.
  g->SetPosition({0, -0.5f, 0});
  g->AddComponent<BoxCollider>()->SetSize({halfSize * 2, 1.0f, halfSize * 2});
  return g;
}

RigidBody* BuildProp(Engine& e, Vector3 position, float size, float mass) {
  SceneObject* p = e.CreateObject("Prop");
  // The position is the box centre: an edge of 1 needs y = 0.5 to stand on the ground.
  p->SetPosition(position);
  p->AddComponent<BoxCollider>()->SetSize({size, size, size});
  auto* b = p->AddComponent<RigidBody>();
  b->SetMass(mass);
  return b;
}

int EventRecorder::Count(const std::string& e) const {
  return static_cast<int>(std::count(events.begin(), events.end(), e));
}

}  // namespace physics_test
