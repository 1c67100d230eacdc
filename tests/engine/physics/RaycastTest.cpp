/*
 * Checks what a ray query on the physics world reports and what it skips: layer masks, compound
 * bodies, triggers, switched-off colliders and degenerate input. The tests place unit boxes along
 * z, run one step so that the colliders enter the world, then cast along z and compare the hit
 * with face positions worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include "PhysicsFixture.h"
#include "PhysicsTestScenes.h"

namespace physics_test {
namespace {

using namespace engine;

// Layer masks carry one bit per layer; bit 8 selects the layer that the pick boxes are put on.
constexpr uint32_t PICK = 1u << 8;

class RaycastTest : public PhysicsFixture {
 protected:
  // The collider keeps its default size, a unit cube, so a box at z has its front face at z - 0.5.
  SceneObject* BoxAt(const char* name, float z, int layer, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent);
    o->SetPosition({0, 0, z});
    o->SetLayer(layer);
    o->AddComponent<BoxCollider>();
    return o;
  }
};

TEST_F(RaycastTest, AMaskedRayHitsOnlyItsLayerAndReportsPointDistanceNormal) {
  BoxAt("Near", 3, 0);
  SceneObject* pick = BoxAt("Pick", 6, 8);
  BoxAt("Far", 9, 8);
  engine.Step();
  // Near at z = 3 is in the way but on layer 0, so the masked ray passes it and meets Pick at 6 -
  // 0.5 = 5.5.
  auto hit = world->Raycast({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), PICK);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, pick);
  EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 5.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  auto any = world->Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(any.has_value());
  EXPECT_EQ(any->object->Name(), "Near");
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, 5.0f, PICK).has_value()) << "beyond the maximum distance";
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, -1}).has_value());
}

TEST_F(RaycastTest, AHitUnderACompoundBodyNamesTheCollidersOwnObject) {
  // A teammate: body on the root (layer 12), a solid pick box on a child on layer 8.
  SceneObject* root = engine.CreateObject("Teammate");
  root->SetPosition({0, 0, 6});
  root->SetLayer(12);
  root->AddComponent<RigidBody>()->SetKinematic(true);
  root->AddComponent<SphereCollider>()->SetRadius(0.3f);
  SceneObject* child = BoxAt("Pick", 6, 8, root);
  // Replaces the position set by BoxAt: the child ends at world (0, 2, 6), clear of the root's
  // sphere at y = 0.
  child->SetLocalPosition({0, 2, 0});
  // The row of layer 8 is empty: the ray must not depend on the matrix.
  for (int l = 0; l < 32; ++l) world->SetLayerCollision(8, l, false);
  engine.Step();
  auto hit = world->Raycast({0, 2, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), PICK);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, child);
  EXPECT_EQ(hit->collider, child->GetComponent<Collider>());
  EXPECT_EQ(hit->object->Parent(), root);
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, PICK).has_value()) << "the root is on layer 12";
}

TEST_F(RaycastTest, TriggersAreHitDisabledAndInactiveAndContainingCollidersAreNot) {
  SceneObject* trigger = BoxAt("Trigger", 3, 0);
  trigger->GetComponent<Collider>()->SetTrigger(true);
  SceneObject* off = BoxAt("Off", 5, 0);
  SceneObject* hidden = BoxAt("Hidden", 7, 0);
  SceneObject* back = BoxAt("Back", 9, 0);
  engine.Step();
  EXPECT_EQ(world->Raycast({0, 0, 0}, {0, 0, 1})->object, trigger);
  // Switched off between steps: skipped at once, without waiting for the step.
  off->GetComponent<Collider>()->SetEnabled(false);
  hidden->SetActive(false);
  EXPECT_EQ(world->Raycast({0, 0, 2.0f}, {0, 0, 1})->object, trigger);
  // The trigger spans z = 2.5 to 3.5. Off and Hidden would be next at 4.5 and 6.5, so reaching
  // Back shows that both are skipped.
  EXPECT_EQ(world->Raycast({0, 0, 2.5f}, {0, 0, 1})->object, back)
      << "origin on the surface counts as inside";
  EXPECT_EQ(world->Raycast({0, 0, 3.0f}, {0, 0, 1})->object, back) << "origin inside the trigger";
  // Moved by its transform since the last step: the ray sees the new pose.
  back->SetPosition({0, 4, 9});
  // No step has run since the move; Back now spans y = 3.5 to 4.5, above the ray.
  EXPECT_FALSE(world->Raycast({0, 0, 3.0f}, {0, 0, 1}).has_value());
}

TEST_F(RaycastTest, DegenerateRaysMissQuietly) {
  BoxAt("Box", 3, 0);
  engine.Step();
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 0}).has_value());
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, 0.0f).has_value());
  EXPECT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 20}).has_value()) << "direction need not be unit length";
}

}  // namespace
}  // namespace physics_test
