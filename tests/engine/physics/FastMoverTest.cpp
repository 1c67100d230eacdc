/*
 * Moves bodies and colliders so far in one physics step that the positions before and after both
 * miss a thin obstacle, then checks that the crossing is still noticed. A solid post has to stop
 * the ball, while a trigger has to report an enter and an exit and let it through. Results are
 * read from the final position or from the strings gathered by EventRecorder components. Start
 * positions, thicknesses and step length belong together: changing one can put a step inside the
 * obstacle, and the test would then pass without any sweep.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include "PhysicsFixture.h"
#include "PhysicsTestScenes.h"

namespace physics_test {
namespace {

using namespace engine;
using Events = std::vector<std::string>;

// Added to half an obstacle's thickness this gives the reach of a contact along z: 0.1 + 0.11 =
// 0.21 either side of a post 0.2 thick.
constexpr float BALL_RADIUS = 0.11f;
constexpr float SHOT_SPEED = 80.0f;  // 1.6 units per step

class FastMoverTest : public PhysicsFixture {
 protected:
  SceneObject* Post(float thickness, bool trigger) {
    SceneObject* post = engine.CreateObject("Post");
    auto* box = post->AddComponent<BoxCollider>();
    box->SetSize({2, 2, thickness});
    box->SetTrigger(trigger);
    post->AddComponent<EventRecorder>();
    return post;
  }
  // A shot ball: a dynamic sphere flying along +z without gravity.
  RigidBody* Shot(float startZ, bool continuous) {
    SceneObject* ball = engine.CreateObject("Ball");
    ball->SetPosition({0, 0, startZ});
    ball->AddComponent<SphereCollider>()->SetRadius(BALL_RADIUS);
    ball->AddComponent<EventRecorder>();
    RigidBody* body = ball->AddComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetCollisionDetection(continuous ? CollisionDetection::Continuous : CollisionDetection::Discrete);
    body->SetVelocity({0, 0, SHOT_SPEED});
    return body;
  }
};

// The case without continuous detection is the control: it shares its start with the first case,
// so only the detection mode can account for the different outcome.
struct PostCase {
  const char* name;
  float startZ;  // ball start; no discrete step lands on the post from -4.2
  bool continuous;
  bool stopped;
};

class PostTest : public FastMoverTest, public ::testing::WithParamInterface<PostCase> {};

// From -4.2 the ball's centre goes to -2.6, -1.0 and 0.6, so it jumps the whole contact range of
// -0.21 to 0.21.
TEST_P(PostTest, ContinuousDetectionStopsAFastBallAtAThinPost) {
  const PostCase& c = GetParam();
  Post(0.2f, false);
  RigidBody* ball = Shot(c.startZ, c.continuous);
  // Ten free steps cover 16 units, which takes an unstopped ball from -4.2 to about 11.8, well
  // beyond the limit of 5.
  engine.Step(10);
  float z = ball->Object().Position().z;
  if (c.stopped)
    EXPECT_LT(z, 0.0f) << "tunnelled through the post";
  else
    EXPECT_GT(z, 5.0f) << "expected to pass: the case shows that the test can fail";
}

INSTANTIATE_TEST_SUITE_P(Shots, PostTest,
                         ::testing::Values(PostCase{"SkippingStartWithCcd", -4.2f, true, true},
                                           PostCase{"OtherStartWithCcd", -3.7f, true, true},
                                           PostCase{"CloseStartWithCcd", -1.0f, true, true},
                                           PostCase{"SkippingStartWithoutCcd", -4.2f, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FastMoverTest, AFastBodyCrossingAThinTriggerGetsEnterThenExit) {
  SceneObject* goal = Post(0.1f, true);
  RigidBody* ball = Shot(-4.2f, true);
  const auto& log = goal->GetComponent<EventRecorder>()->events;
  int enterStep = -1, exitStep = -1;
  // Stepping one at a time records when each event arrives, which the finished log alone can't
  // tell.
  for (int i = 0; i < 8; ++i) {
    engine.Step();
    if (enterStep < 0 && !log.empty()) enterStep = i;
    if (exitStep < 0 && log.size() >= 2) exitStep = i;
  }
  EXPECT_EQ(log, (Events{"enter:Ball", "exit:Ball"}));
  // An enter and exit delivered in the same step would give equal indices and fail here, as would
  // no events at all, since both stay at -1.
  EXPECT_EQ(exitStep, enterStep + 1);
  EXPECT_EQ(ball->Object().GetComponent<EventRecorder>()->events, (Events{"enter:Post", "exit:Post"}));
  EXPECT_GT(ball->Object().Position().z, 5.0f) << "a trigger does not stop the ball";
}

TEST_F(FastMoverTest, ABodilessTriggerCarriedFastByItsTransformIsCaughtByABody) {
  // The defender: a kinematic body with a thin solid part. The ball: a trigger mesh, no body.
  SceneObject* defender = engine.CreateObject("Defender");
  defender->AddComponent<BoxCollider>()->SetSize({1, 2, 0.2f});
  defender->AddComponent<RigidBody>()->SetKinematic(true);
  defender->AddComponent<EventRecorder>();
  SceneObject* ball = engine.CreateObject("Ball");
  auto* mesh = ball->AddComponent<MeshCollider>();
  std::vector<Vector3> points;
  // The three low bits of i pick the signs of x, y and z, giving the eight corners of a cube; i =
  // 5 is (+, -, +).
  for (int i = 0; i < 8; ++i)
    points.push_back({(i & 1) ? BALL_RADIUS : -BALL_RADIUS, (i & 2) ? BALL_RADIUS : -BALL_RADIUS,
                      (i & 4) ? BALL_RADIUS : -BALL_RADIUS});
  mesh->SetPoints(points);
  mesh->SetTrigger(true);
  ball->AddComponent<EventRecorder>();
  for (int i = 0; i < 8; ++i) {
    // Only the transform moves the ball, so there is no velocity to sweep with; the crossing lies
    // between -1.0 and 0.6.
    ball->SetPosition({0, 0, -4.2f + 1.6f * static_cast<float>(i)});  // never inside at a step
    engine.Step();
  }
  EXPECT_EQ(defender->GetComponent<EventRecorder>()->events, (Events{"enter:Ball", "exit:Ball"}));
  EXPECT_EQ(ball->GetComponent<EventRecorder>()->events, (Events{"enter:Defender", "exit:Defender"}));
}

// A fast body of two balls side by side across its flight: square on, they pass either side of the
// narrow gate between them; turned by 45 degrees they come close enough together to cross its
// edges. The sweep has to carry the body's turn from the step before as well as its place.
TEST_F(FastMoverTest, AFastCompoundBodySweepsItsPartsWhereItsTurnPutsThem) {
  for (float yaw : {45.0f, 0.0f}) {
    SceneObject* gate = engine.CreateObject("Gate");
    auto* box = gate->AddComponent<BoxCollider>();
    box->SetSize({0.6f, 2, 0.1f});
    box->SetTrigger(true);
    gate->AddComponent<EventRecorder>();
    SceneObject* pair = engine.CreateObject("Pair");
    pair->SetPosition({0, 0, -4.0f});  // no step puts either ball inside the gate
    pair->SetEulerAngles({0, yaw, 0});
    // The offsets are local to the turned parent. At 45 degrees the centres lie at x = ±0.354 and
    // the inner edges at 0.244, inside the gate's half width of 0.3; at 0 degrees the inner edges
    // stay at 0.39 and miss it.
    for (float side : {-0.5f, 0.5f}) {
      SceneObject* part = engine.CreateObject(side < 0 ? "Left" : "Right", pair);
      part->SetLocalPosition({side, 0, 0});
      part->AddComponent<SphereCollider>()->SetRadius(BALL_RADIUS);
    }
    RigidBody* body = pair->AddComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, SHOT_SPEED});
    engine.Step(8);
    Events expected;
    if (yaw != 0.0f) expected = {"enter:Left", "enter:Right", "exit:Left", "exit:Right"};
    Events got = gate->GetComponent<EventRecorder>()->events;
    // Both balls can cross in the same step, so the order of their events is left open by sorting
    // both lists.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << "yaw " << yaw;
    EXPECT_GT(pair->Position().z, 5.0f) << "yaw " << yaw;
    engine.Destroy(gate);
    engine.Destroy(pair);
    // Lets the removal take effect before the next round builds its own gate and pair in the same
    // place.
    engine.Step();
  }
}

TEST_F(FastMoverTest, AJumpLongerThanAnyMotionIsATeleportNotACrossing) {
  SceneObject* defender = engine.CreateObject("Defender");
  defender->AddComponent<BoxCollider>()->SetSize({1, 2, 0.2f});
  defender->AddComponent<RigidBody>()->SetKinematic(true);
  defender->AddComponent<EventRecorder>();
  SceneObject* ball = engine.CreateObject("Ball");
  ball->AddComponent<SphereCollider>()->SetRadius(BALL_RADIUS);
  ball->GetComponent<Collider>()->SetTrigger(true);
  ball->SetPosition({0, 0, -10});
  // Settles the ball at -10 first, so that the next move is a jump of 20 units in one step,
  // straight through the defender, against 1.6 for a shot.
  engine.Step();
  ball->SetPosition({0, 0, 10});
  engine.Step(2);
  EXPECT_TRUE(defender->GetComponent<EventRecorder>()->events.empty());
}

}  // namespace
}  // namespace physics_test
