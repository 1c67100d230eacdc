#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"

#include "PhysicsFixture.h"
#include "PhysicsTestScenes.h"

namespace physics_test {
namespace {

using namespace engine;

constexpr float STRETCH_LIMIT = 0.05f;  // units between the two sides of a joint

class JointedFigureTest : public PhysicsFixture {
 protected:
  float WorstStretch(const Figure& f) const {
    float worst = 0.0f;
    for (Joint* j : f.joints)
      worst = std::max(worst, Vector3::Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
    return worst;
  }
  // Lowest point of every capsule, from its segment ends and radius.
  float LowestPoint(const Figure& f) const {
    float lowest = 1e9f;
    for (SceneObject* bone : f.bones) {
      auto* cap = bone->GetComponent<CapsuleCollider>();
      Vector3 axis;
      axis[static_cast<int>(cap->Direction())] = 1.0f;
      axis = bone->Rotation() * axis;
      Vector3 c = cap->WorldCenter();
      float half = cap->WorldHalfSegment();
      lowest = std::min(
          {lowest, (c + axis * half).y - cap->WorldRadius(), (c - axis * half).y - cap->WorldRadius()});
    }
    return lowest;
  }
};

TEST_F(JointedFigureTest, AnimatedFigureSwitchedToDynamicFallsAndSettles) {
  BuildGround(engine);
  Figure f = BuildFigure(engine, {0, 0, 0}, true);
  ASSERT_EQ(f.bodies.size(), 11u);
  ASSERT_EQ(f.joints.size(), 10u);
  // Carried along by its transform for a while, as an animated figure is.
  for (int i = 0; i < 20; ++i) {
    f.bones[0]->SetPosition(f.bones[0]->Position() + Vector3(0, 0, 0.04f));
    engine.Step();
  }
  EXPECT_EQ(world->JointsInWorld(), 10);
  EXPECT_LT(WorstStretch(f), 1e-3f);
  // Launched in one frame: flags first, then a push forward, as the leap does.
  for (RigidBody* b : f.bodies) {
    b->SetKinematic(false);
    b->SetVelocity({0, 1, 3});
  }
  float worstStretch = 0.0f;
  float lowestCentre = 1e9f;
  for (int i = 0; i < 200; ++i) {
    engine.Step();
    worstStretch = std::max(worstStretch, WorstStretch(f));
    for (RigidBody* b : f.bodies) lowestCentre = std::min(lowestCentre, b->WorldCenterOfMass().y);
  }
  for (size_t i = 0; i < f.bodies.size(); ++i)
    EXPECT_LT(f.bodies[i]->Velocity().Magnitude(), 0.1f) << f.bones[i]->Name() << " still moving after 4 s";
  EXPECT_GT(lowestCentre, 0.0f) << "a body went below the ground on the way";
  // The impact may press a capsule in by a few centimetres for a moment; at rest it lies on top.
  EXPECT_GT(LowestPoint(f), -0.01f) << "a capsule rests inside the ground";
  EXPECT_LT(worstStretch, STRETCH_LIMIT) << "a joint came apart";
  EXPECT_LT(f.bones[0]->Position().y, 0.5f) << "the figure fell";
  EXPECT_GT(f.bones[0]->Position().z, 0.9f) << "and moved forward with its push";
}

TEST_F(JointedFigureTest, JointsLiveAndDieWithTheirObjects) {
  Figure f = BuildFigure(engine, {0, 0, 0}, false);
  engine.Step();
  EXPECT_EQ(world->JointsInWorld(), 10);
  // An arm goes inactive: its two joints (shoulder and elbow) leave with it.
  f.bones[3]->SetActive(false);
  engine.Step();
  EXPECT_EQ(world->JointsInWorld(), 8);
  f.bones[3]->SetActive(true);
  engine.Step();
  EXPECT_EQ(world->JointsInWorld(), 10);
  f.joints[0]->SetEnabled(false);
  engine.Step();
  EXPECT_EQ(world->JointsInWorld(), 9);
  // The head's object is destroyed: its joint goes; the neck's parent body stays.
  engine.Destroy(f.bones[2]);
  engine.Step(2);
  EXPECT_EQ(world->JointsInWorld(), 8);
  EXPECT_EQ(world->BodiesInWorld(), 10);
}

TEST_F(JointedFigureTest, AHingeWithoutConnectedBodyHoldsToTheWorldWithinItsLimits) {
  SceneObject* door = engine.CreateObject("Door");
  door->SetPosition({0, 2, 0});
  auto* cap = door->AddComponent<CapsuleCollider>();
  cap->SetDirection(CapsuleAxis::X);
  cap->SetRadius(0.1f);
  cap->SetHeight(1.0f);
  cap->SetCenter({0.5f, 0, 0});
  door->AddComponent<RigidBody>();
  auto* hinge = door->AddComponent<HingeJoint>();
  hinge->SetAxis({0, 0, 1});
  hinge->SetUseLimits(true);
  hinge->SetLimits(-30, 30);
  engine.Step(100);
  EXPECT_LT(Vector3::Distance(hinge->WorldAnchor(), {0, 2, 0}), STRETCH_LIMIT);
  EXPECT_NEAR(std::fabs(hinge->Angle()), 30.0f, 3.0f) << "hangs on its limit";
  EXPECT_NEAR(door->Position().y, 2.0f, STRETCH_LIMIT);
  // Without limits it swings down through hanging (centre 0.5 below the pivot).
  hinge->SetUseLimits(false);
  float lowest = 1e9f;
  for (int i = 0; i < 100; ++i) {
    engine.Step();
    lowest = std::min(lowest, cap->WorldCenter().y);
  }
  EXPECT_NEAR(lowest, 1.5f, 0.02f);
}

}  // namespace
}  // namespace physics_test
