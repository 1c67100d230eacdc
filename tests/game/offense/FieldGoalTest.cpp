#include "engine/anim/AnimationController.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/PanelGroup.h"
#include "game/defense/BallTrigger.h"
#include "game/defense/PlayerCollider.h"
#include "game/offense/TrajectorySimulation.h"

#include "GameFixture.h"

using namespace engine;
using game::LevelManager;
using game::PlayerController;

namespace gametest {
namespace {

class FieldGoal : public GameFixture {
 protected:
  // A running play with a full bar.
  void FullBar() {
    StartInMatch();
    TapOn(*Teammate(1));
    E().Step();
    PC().energy = 1.0f;
    PC().energyMax = 1.0f;
  }
};

TEST_F(FieldGoal, ShotDirectionTowardsTheAimPoint) {
  struct Case {
    Vector3 ball;
    Vector3 dir;
  } cases[] = {
      {{0, 1, 60}, {0, 15, 50}},          // longer than 40: used unchanged
      {{0, 1, 80}, {0, 14.14f, 37.42f}},  // flattened, then stretched to 40
  };
  for (auto c : cases) {
    Vector3 d = PlayerController::ShotDirection(c.ball, 0, 0);
    EXPECT_NEAR(d.x, c.dir.x, 0.01f);
    EXPECT_NEAR(d.y, c.dir.y, 0.01f);
    EXPECT_NEAR(d.z, c.dir.z, 0.01f);
  }
}

TEST_F(FieldGoal, AimingNeedsAFullBarAndSlowsTheGameToAQuarter) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  PC().StartAiming();  // the bar is not full
  EXPECT_FALSE(PC().startAiming);
  PC().energy = 1.0f;
  PC().StartAiming();
  EXPECT_TRUE(PC().startAiming);
  E().Step();
  EXPECT_TRUE(PC().fieldGoal);
  EXPECT_LT(E().GetTime().TimeScale(), 1.0f);
  // It eases down, may dip below a quarter for one frame, and is then held at exactly 0.25.
  ASSERT_TRUE(E().RunUntil([&] { return E().GetTime().TimeScale() <= 0.25f; }, 600));
  E().Step(2);
  for (int i = 0; i < 10; ++i) {
    E().Step();
    EXPECT_FLOAT_EQ(E().GetTime().TimeScale(), 0.25f);
  }
  EXPECT_TRUE(PC().ball->GetComponent<game::TrajectorySimulation>()->isActive);
  EXPECT_TRUE(PC().ball->GetComponent<LineRenderer>()->Enabled());
  EXPECT_EQ(PC().ball->GetComponent<LineRenderer>()->PositionCount(), 30);
  // Taps no longer give pass orders.
  TapOn(*Teammate(2));
  E().Step();
  EXPECT_FALSE(PC().ballFlying);
}

TEST_F(FieldGoal, TheShotTapWindsUpAndTheReleaseLaunchesTheBall) {
  FullBar();
  PC().StartAiming();
  E().Step();
  // Too early: the first quarter second of scaled aiming time ignores the tap.
  TapNothing();
  E().Step();
  EXPECT_FALSE(PC().shotGoal);
  E().Step(40);
  ASSERT_GT(PC().animSpeedK, 0.75f);
  TapNothing();
  E().Step();
  EXPECT_TRUE(PC().shotGoal);
  EXPECT_TRUE(PC().isShooting);
  EXPECT_FLOAT_EQ(E().GetTime().TimeScale(), 1.0f);
  EXPECT_FALSE(PC().ball->GetComponent<LineRenderer>()->Enabled());
  EXPECT_TRUE(PC().ball->IsRoot());
  // The throw's release event, as the clip fires it.
  Vector3 fire = PC().fireDir * PC().fireStrength;
  auto* anim = Teammate(1)->GetComponentInHierarchy<AnimationController>();
  anim->FireEvent("ThrowBall");
  RigidBody* rb = PC().ball->GetComponent<RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_NEAR(rb->PendingForce().z, fire.z, 1e-3f);
  EXPECT_FALSE(PC().isShooting);
  EXPECT_TRUE(PC().followBall);
  EXPECT_TRUE(PC().MC->Object().IsRoot());
  EXPECT_FALSE(PC().ball->GetComponentInHierarchy<game::BallTrigger>(true)->Object().ActiveSelf());
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

TEST_F(FieldGoal, ACarrierTackledInTheWindUpLosesThePlayEvenInATie) {
  FullBar();
  LevelManager::tied = true;  // no time-out can end this play
  PC().StartAiming();
  E().Step(45);
  TapNothing();
  E().Step();
  ASSERT_TRUE(PC().isShooting);
  // A defender's body reaches him before the release.
  Teammate(1)->GetComponent<game::PlayerCollider>()->RagdollState(true);
  EXPECT_FALSE(PC().ball);
  E().Step();
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_LOST);
  EXPECT_FALSE(PC().isShooting);
  EXPECT_TRUE(LM().lost->Object().ActiveSelf());
}

}  // namespace
}  // namespace gametest
