/*
 * Pins down how a rigid body answers forces, mode switches, teleports, sleep and hierarchy
 * changes. Tests create a body, write to it through its component, advance the engine by whole
 * steps of 0.02 s and compare the outcome with values worked out by hand. A thread through them is
 * timing: a velocity written to a dynamic body reads back at once, while forces and torques wait
 * in a queue until the next step, and a new body joins the world only at a step. The force and
 * torque modes run from tables of cases.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include "ExpectNear.h"
#include "PhysicsFixture.h"
#include "PhysicsTestScenes.h"

namespace physics_test {
namespace {

using namespace engine;

using testsupport::ExpectNear;

class RigidBodyTest : public PhysicsFixture {
 protected:
  // A unit box of mass 2 floating free: no gravity, no drag.
  RigidBody* FreeBox() {
    SceneObject* o = engine.CreateObject("Box");
    o->SetPosition({0, 5, 0});
    o->AddComponent<BoxCollider>();
    RigidBody* b = o->AddComponent<RigidBody>();
    b->SetMass(2.0f);
    // Gravity and angular drag are switched off so that a velocity changes only through what a
    // test applies. Linear drag keeps its default, and the exact expectations hold only while that
    // default is zero.
    b->SetUseGravity(false);
    b->SetAngularDrag(0.0f);
    return b;
  }
};

struct ForceCase {
  const char* name;
  ForceMode mode;
  Vector3 input;
  Vector3 expected;  // velocity change after one 0.02 s step, mass 2
};

class ForceModeTest : public RigidBodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByTheModeRuleAtTheNextStepOnly) {
  const ForceCase& c = GetParam();
  RigidBody* b = FreeBox();
  b->AddForce(c.input, c.mode);
  // Queued, not applied.
  ExpectNear(b->Velocity(), Vector3::Zero());
  engine.Step();
  ExpectNear(b->Velocity(), c.expected);
  ExpectNear(b->PendingForce(), Vector3::Zero());
  ExpectNear(b->PendingVelocityChange(), Vector3::Zero());
  // Cleared after its step: the next step changes nothing.
  engine.Step();
  ExpectNear(b->Velocity(), c.expected);
}

// With 10 as input, mass 2 and a step of 0.02: Force gives 10 / 2 * 0.02 = 0.1, Acceleration
// ignores the mass, 10 * 0.02 = 0.2, Impulse ignores the step, 10 / 2 = 5, and VelocityChange
// ignores both. The lambda turns the row name into part of the test name, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, {10, 0, -4}, {0.1f, 0, -0.04f}},
                      ForceCase{"Acceleration", ForceMode::Acceleration, {10, 0, -4}, {0.2f, 0, -0.08f}},
                      ForceCase{"Impulse", ForceMode::Impulse, {10, 0, -4}, {5.0f, 0, -2.0f}},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, {10, 0, -4}, {10.0f, 0, -4.0f}}),
    [](const auto& p) { return std::string(p.param.name); });

struct TorqueCase {
  const char* name;
  ForceMode mode;
  Vector3 input;
  Vector3 expected;  // angular velocity after one step; unit box of mass 2 has I = 1/3 on every axis
};

class TorqueModeTest : public RigidBodyTest, public ::testing::WithParamInterface<TorqueCase> {};

TEST_P(TorqueModeTest, ChangesAngularVelocityByTheModeRule) {
  const TorqueCase& c = GetParam();
  RigidBody* b = FreeBox();
  engine.Step();  // in the world, so that the inertia is known
  // A solid box with unit edges has I = m / 12 * (1 + 1) on each axis: 2 / 12 * 2 = 1/3.
  ExpectNear(b->InertiaTensor(), Vector3(1, 1, 1) / 3.0f);
  b->AddTorque(c.input, c.mode);
  ExpectNear(b->AngularVelocity(), Vector3::Zero());
  engine.Step();
  ExpectNear(b->AngularVelocity(), c.expected, 1e-3f);
}

// Same rule as for forces, with the inertia in place of the mass: Force gives 1 / (1/3) * 0.02 =
// 0.06 and Impulse 1 / (1/3) = 3, while the other two leave the inertia out.
INSTANTIATE_TEST_SUITE_P(
    Modes, TorqueModeTest,
    ::testing::Values(TorqueCase{"Force", ForceMode::Force, {0, 1, 0}, {0, 0.06f, 0}},
                      TorqueCase{"Acceleration", ForceMode::Acceleration, {0, 1, 0}, {0, 0.02f, 0}},
                      TorqueCase{"Impulse", ForceMode::Impulse, {0, 1, 0}, {0, 3.0f, 0}},
                      TorqueCase{"VelocityChange", ForceMode::VelocityChange, {0, 1, 0}, {0, 1.0f, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidBodyTest, QueuedChangesAddUpAndLandOnTopOfAVelocitySetAfterThem) {
  RigidBody* b = FreeBox();
  b->AddForce({0, 4, 0}, ForceMode::VelocityChange);
  b->AddForce({0, 2, 0}, ForceMode::Impulse);  // 1 unit/s on mass 2
  ExpectNear(b->PendingVelocityChange(), {0, 5, 0});
  // Replaces the current velocity but leaves the queue alone, so the step adds 5 to y and x stays
  // 1.
  b->SetVelocity({1, 0, 0});
  ExpectNear(b->Velocity(), {1, 0, 0});  // a write reads back at once
  engine.Step();
  ExpectNear(b->Velocity(), {1, 5, 0});
}

TEST_F(RigidBodyTest, GravityAndDragActEveryStep) {
  SceneObject* o = engine.CreateObject("Ball");
  o->SetPosition({0, 10, 0});
  o->AddComponent<SphereCollider>();
  RigidBody* b = o->AddComponent<RigidBody>();
  engine.Step();
  EXPECT_NEAR(b->Velocity().y, -9.81f * 0.02f, 1e-4f);
  EXPECT_LT(o->Position().y, 10.0f);  // written back to the transform

  b->SetUseGravity(false);
  // Overwrites all three components, which also removes the fall speed of the first step; y can
  // then be expected at 0.
  b->SetVelocity({10, 0, 0});
  b->SetDrag(5.0f);
  engine.Step();
  // The drag divides instead of subtracting: 10 / (1 + 5 * 0.02) = 9.09, where a factor of 1 - 0.1
  // would give 9.
  EXPECT_NEAR(b->Velocity().x, 10.0f / (1.0f + 5.0f * 0.02f), 1e-3f);
  EXPECT_NEAR(b->Velocity().y, 0.0f, 1e-5f);
}

TEST_F(RigidBodyTest, KinematicToDynamicThenVelocityFliesWithoutStaleMotion) {
  SceneObject* o = engine.CreateObject("Limb");
  o->SetPosition({0, 2, 0});
  o->AddComponent<SphereCollider>()->SetRadius(0.2f);
  RigidBody* b = o->AddComponent<RigidBody>();
  b->SetKinematic(true);
  // Carried by its transform at 3 units/s along z: Bullet sees that motion as the body's velocity.
  for (int i = 0; i < 10; ++i) {
    o->SetPosition(o->Position() + Vector3(0, 0, 3.0f * 0.02f));
    engine.Step();
  }
  EXPECT_NEAR(o->Position().y, 2.0f, 1e-5f);  // kinematic: no gravity
  b->SetVelocity({0, 50, 0});                 // ignored while kinematic
  EXPECT_NEAR(b->Velocity().y, 0.0f, 1e-5f);

  // One frame: moved once more by script, switched, then launched.
  o->SetPosition(o->Position() + Vector3(0, 0, 0.06f));
  // Taken after the last scripted move, because the launch must start from that pose; a leftover 3
  // units/s along z would shift z by 0.06 in the step.
  Vector3 start = o->Position();
  b->SetKinematic(false);
  b->SetVelocity({0, 5, 0});
  EXPECT_FALSE(b->IsKinematic());
  ExpectNear(b->Velocity(), {0, 5, 0});
  engine.Step();
  ExpectNear(b->Velocity(), {0, 5 - 9.81f * 0.02f, 0});
  EXPECT_NEAR(o->Position().z, start.z, 1e-4f);
  // Velocity is updated before position: the step moves by the new speed, 4.8038 * 0.02 = 0.096,
  // not by 5 * 0.02 = 0.1.
  EXPECT_NEAR(o->Position().y, start.y + (5 - 9.81f * 0.02f) * 0.02f, 1e-3f);
  // And it keeps flying under gravity: up, then down.
  engine.Step(25);
  EXPECT_GT(o->Position().y, start.y + 0.5f);
  // This ends 76 steps after the launch, at 1.52 s, when gravity has taken about 14.9 from the
  // initial 5, so the body is falling.
  engine.Step(50);
  EXPECT_LT(b->Velocity().y, 0.0f);
}

TEST_F(RigidBodyTest, KinematicBodyOnTheGroundSwitchedToDynamicRestsOnIt) {
  // Kinematic against static gives no contacts, so the pair is not tracked while kinematic; the
  // switch must pair the body with the ground again even though their bounds already overlap.
  BuildGround(engine);
  RigidBody* b = BuildProp(engine, {0, 0.5f, 0}, 1.0f, 1.0f);
  b->SetKinematic(true);
  engine.Step(5);
  b->SetKinematic(false);
  // One second is long enough to expose a missed pair: free fall would cover about 4.9 units.
  engine.Step(50);
  EXPECT_NEAR(b->Object().Position().y, 0.5f, 0.02f);
  b->SetKinematic(true);
  b->Object().SetPosition({0, 0.5f, 0});
  engine.Step(5);
  b->SetKinematic(false);
  engine.Step(50);
  EXPECT_NEAR(b->Object().Position().y, 0.5f, 0.02f) << "round trip";
}

TEST_F(RigidBodyTest, DynamicToKinematicFollowsTheTransformAndIgnoresForces) {
  SceneObject* o = engine.CreateObject("Box");
  o->SetPosition({0, 3, 0});
  o->AddComponent<BoxCollider>();
  RigidBody* b = o->AddComponent<RigidBody>();
  engine.Step(5);
  b->SetKinematic(true);
  b->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  // The queue stays empty for a kinematic body, so this push cannot fire later when the body turns
  // dynamic again.
  ExpectNear(b->PendingVelocityChange(), Vector3::Zero());
  Vector3 held = o->Position();
  engine.Step(5);
  ExpectNear(o->Position(), held);
  o->SetPosition({4, 3, 0});
  engine.Step();
  ExpectNear(o->Position(), {4, 3, 0});
  EXPECT_NEAR(b->WorldCenterOfMass().x, 4.0f, 1e-4f);
}

TEST_F(RigidBodyTest, ATeleportedDynamicBodyKeepsItsVelocity) {
  RigidBody* b = FreeBox();
  b->SetVelocity({2, 0, 0});
  engine.Step();
  b->Object().SetPosition({-10, 0, 0});
  engine.Step();
  ExpectNear(b->Velocity(), {2, 0, 0});
  // The move is kept and the step then integrates from the new place: -10 + 2 * 0.02 = -9.96.
  EXPECT_NEAR(b->Object().Position().x, -10.0f + 2 * 0.02f, 1e-4f);
}

TEST_F(RigidBodyTest, SleepsAtRestAndWakesOnDemand) {
  BuildGround(engine);
  RigidBody* b = BuildProp(engine, {0, 0.5f, 0}, 1.0f, 1.0f);
  engine.Step(200);
  EXPECT_TRUE(b->IsSleeping());
  ExpectNear(b->Velocity(), Vector3::Zero());
  b->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  // Queuing the force wakes the body at once, before any step; a sleeping body is not integrated.
  EXPECT_FALSE(b->IsSleeping());
  engine.Step();
  EXPECT_GT(b->Velocity().y, 2.0f);
  b->Sleep();
  EXPECT_TRUE(b->IsSleeping());
  b->WakeUp();
  EXPECT_FALSE(b->IsSleeping());
}

TEST_F(RigidBodyTest, SecondBodyIsRefusedWithAWarningAndGetOrAddReturnsTheFirst) {
  SceneObject* o = engine.CreateObject("Ball");
  RigidBody* first = AddRigidBody(*o);
  ASSERT_NE(first, nullptr);
  // A refusal is a null return plus a log entry, so callers that may meet an existing body use
  // GetOrAddRigidBody.
  EXPECT_EQ(AddRigidBody(*o), nullptr);
  EXPECT_TRUE(engine.GetLog().Contains("\"Ball\" already has a rigid body"));
  EXPECT_EQ(&GetOrAddRigidBody(*o), first);
  EXPECT_EQ(o->GetComponents<RigidBody>().size(), 1u);
  SceneObject* other = engine.CreateObject("Other");
  RigidBody* added = &GetOrAddRigidBody(*other);
  EXPECT_EQ(added, other->GetComponent<RigidBody>());
}

TEST_F(RigidBodyTest, ABodyJoinsTheWorldAtTheNextStepAndLeavesWithItsObject) {
  RigidBody* b = FreeBox();
  EXPECT_FALSE(b->InWorld());
  b->SetVelocity({1, 0, 0});  // usable before it joins
  engine.Step();
  EXPECT_TRUE(b->InWorld());
  EXPECT_EQ(world->BodiesInWorld(), 1);
  b->Object().SetActive(false);
  engine.Step();
  EXPECT_FALSE(b->InWorld());
  b->Object().SetActive(true);
  engine.Step();
  EXPECT_TRUE(b->InWorld());
  engine.Destroy(&b->Object());
  engine.Step();
  EXPECT_EQ(world->BodiesInWorld(), 0);
  EXPECT_EQ(world->CollidersInWorld(), 0);
}

TEST_F(RigidBodyTest, CompoundBodyTakesDescendantCollidersAndItsCentreOfMass) {
  SceneObject* root = engine.CreateObject("Dumbbell");
  root->SetPosition({0, 5, 0});
  RigidBody* b = root->AddComponent<RigidBody>();
  b->SetUseGravity(false);
  SceneObject* right = engine.CreateObject("Right", root);
  right->SetLocalPosition({2, 0, 0});
  right->AddComponent<SphereCollider>()->SetRadius(0.5f);
  SceneObject* left = engine.CreateObject("Left", root);
  left->SetLocalPosition({1, 0, 0});
  left->AddComponent<SphereCollider>()->SetRadius(0.5f);
  engine.Step();
  // The two spheres are equal, so the centre lies halfway between x = 1 and x = 2, away from the
  // root at x = 0.
  ExpectNear(b->WorldCenterOfMass(), {1.5f, 5, 0});
  // A child body of its own takes its colliders out of the compound.
  RigidBody* own = right->AddComponent<RigidBody>();
  own->SetUseGravity(false);
  engine.Step();
  // Right now belongs to the new body, leaving Left as the only shape of the root body.
  ExpectNear(b->WorldCenterOfMass(), {1.0f, 5, 0});
  ExpectNear(own->WorldCenterOfMass(), {2.0f, 5, 0});
}

}  // namespace
}  // namespace physics_test
