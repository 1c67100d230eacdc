/*
 * Drives a physics world through the engine step by step and checks what outlives or follows a
 * change: moved ground, layer settings, scene loads, gravity and material bounce. Tests on the
 * fixture put a ball into its scene with DropBall, advance the engine and compare positions or
 * velocities with values worked out by hand. The bounce cases reuse the same fixture with
 * parameters. One test builds its own Engine instead, because it needs a moment with no physics
 * world present.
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

class WorldLifecycleTest : public PhysicsFixture {
 protected:
  // The radius of 0.25 set here fixes the expected heights below: a ball at rest on a surface at y
  // = h has its centre at h + 0.25.
  RigidBody* DropBall(Vector3 pos, float bounciness = 0.0f,
                      MaterialCombine combine = MaterialCombine::Average) {
    SceneObject* ball = engine.CreateObject("Ball");
    ball->SetPosition(pos);
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->SetRadius(0.25f);
    PhysicsMaterial m;
    m.bounciness = bounciness;
    m.bounceCombine = combine;
    sphere->SetMaterial(m);
    return ball->AddComponent<RigidBody>();
  }
  // Heights count only once the ball has been seen rising faster than 0.5, since otherwise the
  // drop height itself would be the maximum. A ball that never rebounds returns -1e9.
  float HighestAfterFirstBounce(RigidBody* ball, int steps) {
    bool bounced = false;
    float highest = -1e9f;
    for (int i = 0; i < steps; ++i) {
      engine.Step();
      if (ball->Velocity().y > 0.5f) bounced = true;
      if (bounced) highest = std::max(highest, ball->Object().Position().y);
    }
    return highest;
  }
};

TEST_F(WorldLifecycleTest, StaticCollidersFollowTheirMovedTransforms) {
  SceneObject* ground = BuildGround(engine);
  RigidBody* ball = DropBall({0, 1, 0});
  engine.Step(100);
  EXPECT_NEAR(ball->Object().Position().y, 0.25f, 0.02f);
  // Expected rest height is now 2 + 0.25 = 2.25. The ball is lifted to y = 3 so that it falls onto
  // the raised face instead of starting inside it.
  ground->SetPosition({0, -0.5f + 2.0f, 0});  // the top face goes to y = 2, through the ball
  ball->Object().SetPosition({0, 3, 0});
  engine.Step(100);
  EXPECT_NEAR(ball->Object().Position().y, 2.25f, 0.02f);
}

TEST_F(WorldLifecycleTest, TheLayerMatrixFiltersContactsAndChangesTakeEffectAtTheNextStep) {
  BuildGround(engine);
  RigidBody* ball = DropBall({0, 0.5f, 0});
  ball->Object().SetLayer(14);
  engine.Step(30);
  EXPECT_NEAR(ball->Object().Position().y, 0.25f, 0.02f);
  world->SetLayerCollision(14, 0, false);
  // The ball has come to rest on the ground, so it is woken to make sure the next steps move it
  // again.
  ball->WakeUp();
  engine.Step(30);
  EXPECT_LT(ball->Object().Position().y, -1.0f) << "falls through a ground it no longer collides with";
}

// Contact happens with the centre at 0.25, a fall of 2. Rebound height scales with the square of
// the bounciness, so 0.5 gives about 0.25 + 2 * 0.25 = 0.75, and 1 gives about 2.25. A minHeight
// of -1e9 also accepts a ball that never rebounds.
struct BounceCase {
  const char* name;
  float bounciness;
  MaterialCombine combine;
  float minHeight, maxHeight;  // top of the first rebound after a drop from y = 2.25 onto y = 0
};

class BounceTest : public WorldLifecycleTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceTest, BouncinessCombinesWithTheGroundsDefault) {
  const BounceCase& c = GetParam();
  BuildGround(engine);
  RigidBody* ball = DropBall({0, 2.25f, 0}, c.bounciness, c.combine);
  float top = HighestAfterFirstBounce(ball, 100);
  EXPECT_GE(top, c.minHeight);
  EXPECT_LE(top, c.maxHeight);
}

INSTANTIATE_TEST_SUITE_P(Materials, BounceTest,
                         ::testing::Values(
                             // The ground has bounciness 0: averaging halves, the maximum keeps it.
                             BounceCase{"None", 0.0f, MaterialCombine::Average, -1e9f, 0.3f},
                             BounceCase{"AveragedToHalf", 1.0f, MaterialCombine::Average, 0.5f, 0.9f},
                             BounceCase{"Maximum", 1.0f, MaterialCombine::Maximum, 1.6f, 2.3f},
                             BounceCase{"Multiplied", 1.0f, MaterialCombine::Multiply, -1e9f, 0.3f}),
                         [](const auto& p) { return std::string(p.param.name); });

// Together the pairs order the rules Average, Minimum, Multiply, Maximum, from lowest to highest.
// In the third pair the product would be 0.12, but Maximum gives 0.6; in the last the minimum
// would be 0.5, but Multiply gives 0.3.
TEST_F(WorldLifecycleTest, CombineRuleOfHigherRankWins) {
  EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, MaterialCombine::Average, 0.6f, MaterialCombine::Average),
                  0.4f);
  EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, MaterialCombine::Average, 0.6f, MaterialCombine::Minimum),
                  0.2f);
  EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, MaterialCombine::Maximum, 0.6f, MaterialCombine::Multiply),
                  0.6f);
  EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.5f, MaterialCombine::Multiply, 0.6f, MaterialCombine::Minimum),
                  0.3f);
}

TEST_F(WorldLifecycleTest, SceneLoadsClearTheWorldAndPersistentBodiesStay) {
  engine.RegisterScene(0, [](Engine& e) {
    physics_test::BuildGround(e);
    physics_test::BuildProp(e, {0, 3, 0}, 1.0f, 1.0f);
  });
  engine.Step();  // boots and loads scene 0 in this frame
  engine.Step();
  EXPECT_EQ(world->BodiesInWorld(), 1);
  EXPECT_EQ(world->CollidersInWorld(), 2);
  SceneObject* keeper = engine.CreateObject("Keeper");
  keeper->AddComponent<SphereCollider>();
  keeper->AddComponent<RigidBody>()->SetUseGravity(false);
  engine.MakePersistent(keeper);
  // Loading the same scene again shows up leftovers: with the keeper the totals must be 2 bodies
  // and 3 colliders, where an uncleared first load would make them 3 and 5.
  engine.LoadScene(0);
  engine.Step(2);
  EXPECT_EQ(world->BodiesInWorld(), 2);
  EXPECT_EQ(world->CollidersInWorld(), 3);
  EXPECT_TRUE(keeper->GetComponent<RigidBody>()->InWorld());
}

TEST(PhysicsWorldSetup, ComponentsAddedBeforeTheWorldJoinIt) {
  Engine e;
  e.SetFixedDt(0.02);
  e.GetLog().SetCapture(true);
  SceneObject* o = e.CreateObject("Early");
  auto* sphere = o->AddComponent<SphereCollider>();
  RigidBody* body = o->AddComponent<RigidBody>();
  EXPECT_TRUE(e.GetLog().Contains("the engine has no physics world"));
  // Set while the body is still outside any world. With gravity off, nothing else changes the
  // velocity, so the value read after the step is the one stored here.
  body->SetVelocity({1, 0, 0});
  body->SetUseGravity(false);
  auto* world = e.AddModule(std::make_unique<PhysicsWorld>(e));
  e.Step();
  EXPECT_TRUE(sphere->InWorld());
  EXPECT_TRUE(body->InWorld());
  EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-5f) << "what was set before the world is kept";
  EXPECT_EQ(world->BodiesInWorld(), 1);
}

TEST_F(WorldLifecycleTest, GravityIsConfigurable) {
  EXPECT_NEAR(world->Gravity().y, -9.81f, 1e-6f);
  RigidBody* ball = DropBall({0, 10, 0});
  engine.Step();
  // One step runs under each gravity, so y keeps a single step of the old value, -9.81 * 0.02 =
  // -0.1962, and z gains a single step of the new one, 5 * 0.02 = 0.1.
  world->SetGravity({0, 0, 5});
  engine.Step();
  EXPECT_NEAR(ball->Velocity().y, -9.81f * 0.02f, 1e-4f);
  EXPECT_NEAR(ball->Velocity().z, 5.0f * 0.02f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
