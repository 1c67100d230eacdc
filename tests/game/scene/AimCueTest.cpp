// The field-goal aim line's cue, on the real scene, headless: it is green exactly when the shot
// released with that aim flies through the goal volume and scores.

#include <string>

#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "game/defense/BallPhysics.h"
#include "game/offense/TrajectorySimulation.h"

#include "GameFixture.h"

using namespace engine;

namespace gametest {
namespace {

class AimCue : public GameFixture {};

TEST_F(AimCue, TheLineIsGreenExactlyWhenTheShotWouldScore) {
  struct Case {
    const char* name;
    float fromZ;       // where the offense stands
    float aimX, aimY;  // the swing's offsets, as the aim computes them
    float curve;       // sideways force on the shot
    bool scores;
  } cases[] = {
      {"straight at the posts", 75, 0, 0, 0, true},
      {"from further out", 55, 0, -2, 0, true},
      {"wide to the right", 75, 9, 0, 0, false},
      {"wide to the left", 75, -9, 0, 0, false},
      {"over the top", 75, 0, 12, 0, false},
      {"under the bar", 75, 0, -15, 0, false},
      {"just wide", 75, 4, 0, 0, false},
      {"just wide, curled back in", 75, 4, 0, -25, true},
      {"just inside", 75, 1.5f, 0, 0, true},
      {"just inside, curled out", 75, 1.5f, 0, 25, false},
  };
  int green = 0, white = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartInMatch();
    game::PlayerController& pc = PC();
    pc.Object().SetPosition({0, 0, c.fromZ});
    SceneObject* ball = pc.ball.Get();
    ASSERT_NE(ball, nullptr);
    auto* aim = ball->GetComponent<game::TrajectorySimulation>();
    auto* line = ball->GetComponent<LineRenderer>();
    ASSERT_TRUE(aim && line);
    Vector3 from = pc.curHolder->Position() + Vector3(0, 0.4f, 1.75f);  // where the line starts
    pc.fireDir = game::PlayerController::ShotDirection(from, c.aimX, c.aimY);
    pc.extraForce = Vector3(c.curve, 0, 0);
    pc.ballShift = Vector3::Zero();
    aim->isActive = true;
    line->SetEnabled(true);
    for (int f = 0; f < 30; ++f) E().Step();  // the line fades in
    EXPECT_EQ(aim->onTarget, c.scores);
    Color head = line->startColor;
    bool looksGreen = head.g > head.r + 0.3f && head.g > head.b + 0.3f;
    EXPECT_EQ(looksGreen, aim->onTarget) << "head colour " << head.r << ", " << head.g << ", " << head.b;
    (aim->onTarget ? green : white)++;

    // Now the shot itself, released from the line's start with the same aim.
    ball->SetPosition(line->GetPosition(0));
    aim->isActive = false;
    pc.ThrowBall();
    auto* flight = ball->GetComponent<game::BallPhysics>();
    ASSERT_NE(flight, nullptr);
    E().RunUntil([&] { return flight->goal || flight->miss; }, 300);
    EXPECT_EQ(flight->goal, c.scores) << "the real flight";
  }
  EXPECT_GT(green, 0);
  EXPECT_GT(white, 0);
}

}  // namespace
}  // namespace gametest
