#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/scene/FigureBuilder.h"

using namespace engine;
using namespace game;

namespace {

struct RagdollSleepTest : ::testing::Test {
  // 0.02 s frames: one physics step per frame.
  static EngineConfig Config() {
    EngineConfig c;
    c.fixedDt = 0.02;
    c.assetDir = GD_DEFAULT_ASSET_DIR;
    return c;
  }
  static void Furnish(Engine& e) {
    e.GetLog().SetCapture(true);
    e.AddModule(std::make_unique<PhysicsWorld>(e));
    e.AddModule(std::make_unique<AnimationSystem>(e));
    SceneObject* ground = e.CreateObject("Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  }
  Engine e{Config()};
  RagdollSleepTest() { Furnish(e); }

  static bool AllAsleep(const FigureParts& parts) {
    // True for an empty list too, and handles are dereferenced unchecked, so call it only on a
    // built figure that is still alive.
    return std::all_of(parts.bodies.begin(), parts.bodies.end(),
                       [](const Handle<RigidBody>& h) { return h->IsSleeping(); });
  }
  static float FastestBody(const FigureParts& parts) {
    float v = 0.0f;
    for (const auto& h : parts.bodies) v = std::max(v, h->Velocity().Magnitude());
    return v;
  }
};

constexpr int FRAMES = 500;        // 10 s
constexpr int SLEEP_WITHIN = 150;  // 3 s

}  // namespace

TEST_F(RagdollSleepTest, ADroppedRagdollFallsAsleepSoonAfterComingToRest) {
  struct Case {
    const char* what;
    FigureKind kind;
    const char* state;  // animation playing when it goes limp
    float height;       // of the root above the ground when it goes limp
    Vector3 launch;     // velocity change of every body
  };
  const Case cases[] = {
      {"straight down", FigureKind::Teammate, "Idle", 1.0f, {0, 0, 0}},
      {"knocked back", FigureKind::Teammate, "Run", 0.0f, {0, 0.5f, -3}},
      {"leap forward", FigureKind::Defender, "Run", 0.0f, {0, 2.5f, 6}},
      {"onto its side", FigureKind::Goalkeeper, "Idle", 0.0f, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* root = e.CreateObject("Player");
    FigureParts parts = FigureBuilder::Build(*root, c.kind);
    parts.controller->SetTrigger(c.state);
    e.Step(40);
    root->SetPosition({0, c.height, 0});
    e.Step();

    FigureBuilder::SetRagdoll(parts, true);
    // A velocity change ignores mass, so light and heavy parts set off at the same speed and the
    // figure is launched as a whole.
    for (const auto& h : parts.bodies) h->AddForce(c.launch, ForceMode::VelocityChange);
    // At rest: the last frame any body moved at 0.1 units/s or faster. Asleep: the first frame
    // of the stretch, lasting to the end, in which every body sleeps.
    int lastMoving = 0, asleepFrom = -1;
    // Guards against a figure that falls asleep upright: the head must drop below 0.45 at least
    // once.
    bool wentDown = false;
    for (int frame = 1; frame <= FRAMES; ++frame) {
      e.Step();
      if (FastestBody(parts) >= 0.1f) lastMoving = frame;
      wentDown |= parts.Bone(HumanBone::Head)->Position().y < 0.45f;
      if (!AllAsleep(parts))
        asleepFrom = -1;
      else if (asleepFrom < 0)
        asleepFrom = frame;
    }
    EXPECT_TRUE(wentDown);
    ASSERT_GT(asleepFrom, 0) << "still awake after 10 s; last moved at frame " << lastMoving;
    EXPECT_LE(asleepFrom - lastMoving, SLEEP_WITHIN) << "at rest from frame " << lastMoving;
    EXPECT_GT(asleepFrom, lastMoving);  // never asleep while moving
    // Exactly zero, not just small: a sleeping body must hold no leftover velocity.
    for (const auto& h : parts.bodies) EXPECT_EQ(h->Velocity().Magnitude(), 0.0f) << h->Object().Name();
    // The step after this lets the removal take effect before the next case uses the same spot.
    e.Destroy(root);
    e.Step();
  }
}

TEST_F(RagdollSleepTest, ASleepingRagdollWakesWhenHitAndSettlesAgain) {
  SceneObject* root = e.CreateObject("Player");
  FigureParts parts = FigureBuilder::Build(*root, FigureKind::Defender);
  e.Step(40);
  FigureBuilder::SetRagdoll(parts, true);
  int frames = 0;
  while (!AllAsleep(parts) && frames < FRAMES) {
    e.Step();
    ++frames;
  }
  // The loop also ends when its frames run out, so sleep has to be confirmed here.
  ASSERT_TRUE(AllAsleep(parts));

  // A crate dropped onto the chest.
  SceneObject* crate = e.CreateObject("Crate");
  crate->SetPosition(parts.Bone(HumanBone::Spine2)->Position() + Vector3(0, 1.0f, 0));
  crate->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
  crate->AddComponent<RigidBody>()->SetMass(20.0f);
  // Taken before the crate has moved, as the reference for how far the blow shifts the chest.
  const Vector3 chestBefore = parts.Bone(HumanBone::Spine2)->Position();
  bool woke = false;
  for (int frame = 0; frame < 50 && !woke; ++frame) {
    e.Step();
    woke = !parts.Body(HumanBone::Spine2)->IsSleeping();
  }
  EXPECT_TRUE(woke);
  // Waking alone could happen without any push, so five more frames give the chest time to shift
  // measurably.
  e.Step(5);
  EXPECT_FALSE(AllAsleep(parts));
  EXPECT_GT(Vector3::Distance(parts.Bone(HumanBone::Spine2)->Position(), chestBefore), 0.005f);

  // Crate and figure come to rest together and sleep again.
  e.Step(FRAMES);
  EXPECT_TRUE(AllAsleep(parts));
}

// Falls that leave limbs lying against their limits: an arm held straight across the chest, which
// then rolls about its own axis; feet tilted against the ground, which keep rocking. Each in a world
// of its own, so that nothing but the fall decides how the figure comes to lie.
TEST_F(RagdollSleepTest, ALimbLyingAgainstItsLimitsStopsRockingAndSleeps) {
  struct Case {
    const char* what;
    const char* state;
    Vector3 launch;
  };
  const Case cases[] = {
      {"tipped back and aside: the arm", "Idle", {2, 2, -4}},
      {"thrown aside at a run: the feet", "Run", {-3, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine world{Config()};
    Furnish(world);
    FigureParts parts = FigureBuilder::Build(*world.CreateObject("Player"), FigureKind::Teammate);
    parts.controller->SetTrigger(c.state);
    world.Step(40);
    FigureBuilder::SetRagdoll(parts, true);
    for (const auto& h : parts.bodies) h->AddForce(c.launch, ForceMode::VelocityChange);
    world.Step(300);  // 6 s
    EXPECT_TRUE(AllAsleep(parts)) << "fastest body at " << FastestBody(parts) << " units/s";
    for (const auto& h : parts.bodies)
      EXPECT_LT(h->AngularVelocity().Magnitude(), 0.1f) << h->Object().Name();
  }
}
