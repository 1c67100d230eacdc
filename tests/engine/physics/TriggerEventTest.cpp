/*
 * Steps small scenes of trigger volumes, balls and ground boxes through the physics world and
 * compares the event strings their recorders logged. The fixture's helpers place a volume and a
 * ball; a test then moves, changes or destroys one of them, steps the engine and reads the logs
 * back in delivery order. A change to the scene shows in the logs after the next step, while
 * injected events arrive within the call that fires them. Object names matter, because a log entry
 * identifies the other side by its name.
 */
#include <algorithm>
#include <functional>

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
using Events = std::vector<std::string>;

// What carries an object's collider. Static means no RigidBody at all, not a body with a static
// flag.
enum class Owner { Static, Kinematic, Dynamic };

// The volume reaches 1 from its centre and the ball 0.5, so along an axis they overlap while their
// centres are less than 1.5 apart. The positions in the tests are chosen around that distance.
class TriggerEventTest : public PhysicsFixture {
 protected:
  // A trigger box of edge 2 at the origin, with a recorder.
  SceneObject* Volume(Owner owner = Owner::Static, const char* name = "Volume") {
    SceneObject* v = engine.CreateObject(name);
    auto* box = v->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    AddOwner(*v, owner);
    v->AddComponent<EventRecorder>();
    return v;
  }
  // A solid ball of radius 0.5 at `pos`, moved only by its transform.
  SceneObject* Ball(Vector3 pos, Owner owner, const char* name = "Ball") {
    SceneObject* b = engine.CreateObject(name);
    b->SetPosition(pos);
    b->AddComponent<SphereCollider>();
    AddOwner(*b, owner);
    b->AddComponent<EventRecorder>();
    return b;
  }
  // Leaves a Static object without a body. Gravity is switched off for the others, so a dynamic
  // ball does not fall out of the path a test moves it along; a test that wants it to fall
  // switches it on again.
  static void AddOwner(SceneObject& o, Owner owner) {
    if (owner == Owner::Static) return;
    auto* body = o.AddComponent<RigidBody>();
    body->SetKinematic(owner == Owner::Kinematic);
    body->SetUseGravity(false);
  }
  // Returns the recorder's own vector, not a copy, so a reference kept across a step sees the new
  // events. The object must carry an EventRecorder, since the pointer is dereferenced unchecked.
  static const Events& Log(SceneObject* o) { return o->GetComponent<EventRecorder>()->events; }
  // Moves `o` along z from -3 to +3 in steps of 0.25 (one per frame).
  void Pass(SceneObject* o) {
    // 0.25 is exact in binary, so the loop really reaches 3.0 and makes 25 steps. The ball is
    // clearly inside from -1.25 to 1.25 and just touches at -1.5 and 1.5; whichever way a touching
    // step counts, the pass holds one enter and one exit.
    for (float z = -3.0f; z <= 3.0f; z += 0.25f) {
      o->SetPosition({0, 0, z});
      engine.Step();
    }
  }
};

// One combination of owners for the two colliders. The case names read mover first
// ("KinematicThroughStatic"), while the fields put the volume first.
struct PairCase {
  const char* name;
  Owner volume;
  Owner mover;
  bool fires;
};

class TriggerPairTest : public TriggerEventTest, public ::testing::WithParamInterface<PairCase> {};

// Both logs are compared whole, so a repeated enter, a missing exit or an event sent to one side
// alone fails the test.
TEST_P(TriggerPairTest, EnterAndExitExactlyOncePerPassWhenABodyIsInvolved) {
  const PairCase& c = GetParam();
  SceneObject* volume = Volume(c.volume);
  SceneObject* ball = Ball({0, 0, -3}, c.mover);
  Pass(ball);
  if (c.fires) {
    EXPECT_EQ(Log(volume), (Events{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(Log(ball), (Events{"enter:Volume", "exit:Volume"}));
  } else {
    EXPECT_TRUE(Log(volume).empty());
    EXPECT_TRUE(Log(ball).empty());
  }
}

// Static through static is the one row that fires nothing: a body on either side is enough, and it
// may be on the volume while the ball has none.
INSTANTIATE_TEST_SUITE_P(
    Owners, TriggerPairTest,
    ::testing::Values(PairCase{"KinematicThroughStatic", Owner::Static, Owner::Kinematic, true},
                      PairCase{"StaticThroughKinematic", Owner::Kinematic, Owner::Static, true},
                      PairCase{"DynamicThroughStatic", Owner::Static, Owner::Dynamic, true},
                      PairCase{"KinematicThroughKinematic", Owner::Kinematic, Owner::Kinematic, true},
                      PairCase{"StaticThroughStatic", Owner::Static, Owner::Static, false}),
    [](const auto& p) { return std::string(p.param.name); });

// At z = -1.6 the ball's near side is at -1.1, outside the face at -1; at -1.4 it is at -0.9,
// inside. The jump to 1.6 leaves the same gap of 0.1 on the far side, so one step must end the
// overlap.
TEST_F(TriggerEventTest, EnterComesAtTheFirstStepWithOverlapAndExitAtTheFirstWithout) {
  SceneObject* volume = Volume();
  SceneObject* ball = Ball({0, 0, -1.6f}, Owner::Kinematic);  // 0.1 apart
  engine.Step();
  EXPECT_TRUE(Log(volume).empty());
  ball->SetPosition({0, 0, -1.4f});
  engine.Step();
  EXPECT_EQ(Log(volume), (Events{"enter:Ball"}));
  EXPECT_TRUE(world->AreOverlapping(*volume->GetComponent<Collider>(), *ball->GetComponent<Collider>()));
  engine.Step(10);  // staying inside gives nothing more
  EXPECT_EQ(Log(volume).size(), 1u);
  ball->SetPosition({0, 0, 1.6f});
  engine.Step();
  EXPECT_EQ(Log(volume), (Events{"enter:Ball", "exit:Ball"}));
  EXPECT_EQ(world->TriggerOverlapCount(), 0);
}

// A way to end an overlap without moving anything apart, and the way to undo it. The end function
// also gets the engine because destroying goes through it.
struct EndCase {
  const char* name;
  std::function<void(SceneObject& volume, SceneObject& ball, Engine& e)> end;
  std::function<void(SceneObject& volume, SceneObject& ball)> restore;  // null: cannot come back
};

class SilentEndTest : public TriggerEventTest, public ::testing::WithParamInterface<EndCase> {};

// The ball stays at the volume's centre throughout, so the second enter can come only from the
// restored state and not from movement.
TEST_P(SilentEndTest, EndsTheOverlapWithoutExitAndAReturnGivesANewEnter) {
  const EndCase& c = GetParam();
  SceneObject* volume = Volume();
  SceneObject* ball = Ball({0, 0, 0}, Owner::Kinematic);
  engine.Step();
  ASSERT_EQ(Log(volume), (Events{"enter:Ball"}));
  c.end(*volume, *ball, engine);
  // Several steps, so that an exit delivered late would be caught as well.
  engine.Step(3);
  EXPECT_EQ(Log(volume), (Events{"enter:Ball"})) << "no exit";
  EXPECT_EQ(world->TriggerOverlapCount(), 0);
  // A std::function made from nullptr tests as false, so cases that cannot be undone stop here,
  // before the ball is used again.
  if (!c.restore) return;
  c.restore(*volume, *ball);
  engine.Step();
  EXPECT_EQ(Log(volume), (Events{"enter:Ball", "enter:Ball"}));
}

// Destroying the ball's body leaves two colliders without a body, a pair that raises no events, so
// it must end the overlap just as destroying the whole ball does.
INSTANTIATE_TEST_SUITE_P(
    Changes, SilentEndTest,
    ::testing::Values(
        EndCase{"VolumeDisabled",
                [](SceneObject& v, SceneObject&, Engine&) { v.GetComponent<Collider>()->SetEnabled(false); },
                [](SceneObject& v, SceneObject&) { v.GetComponent<Collider>()->SetEnabled(true); }},
        EndCase{"BallColliderDisabled",
                [](SceneObject&, SceneObject& b, Engine&) { b.GetComponent<Collider>()->SetEnabled(false); },
                [](SceneObject&, SceneObject& b) { b.GetComponent<Collider>()->SetEnabled(true); }},
        EndCase{"BallDeactivated", [](SceneObject&, SceneObject& b, Engine&) { b.SetActive(false); },
                [](SceneObject&, SceneObject& b) { b.SetActive(true); }},
        EndCase{"VolumeBecomesSolid",
                [](SceneObject& v, SceneObject&, Engine&) { v.GetComponent<Collider>()->SetTrigger(false); },
                [](SceneObject& v, SceneObject&) { v.GetComponent<Collider>()->SetTrigger(true); }},
        EndCase{"BallBodyDestroyed",
                [](SceneObject&, SceneObject& b, Engine& e) { e.Destroy(b.GetComponent<RigidBody>()); },
                nullptr},
        EndCase{"BallDestroyed", [](SceneObject&, SceneObject& b, Engine& e) { e.Destroy(&b); }, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

// The volume stays on its starting layer, so only the ball's layer decides whether the pair
// interacts. Layer 3 is cut off from layer 0, layer 5 is not.
TEST_F(TriggerEventTest, LayerChangeToANonInteractingLayerEndsSilently) {
  world->SetLayerCollision(3, 0, false);
  SceneObject* volume = Volume();
  SceneObject* ball = Ball({0, 0, 0}, Owner::Kinematic);
  engine.Step();
  ASSERT_EQ(Log(volume).size(), 1u);
  ball->SetLayer(3);
  engine.Step(2);
  EXPECT_EQ(Log(volume), (Events{"enter:Ball"}));
  ball->SetLayer(0);
  engine.Step();
  EXPECT_EQ(Log(volume), (Events{"enter:Ball", "enter:Ball"}));
  // Still interacting after a change: the overlap simply goes on.
  ball->SetLayer(5);
  // A count still at 2 rules out both an exit and a fresh enter caused by the layer change itself.
  engine.Step(2);
  EXPECT_EQ(Log(volume).size(), 2u);
}

TEST_F(TriggerEventTest, TheLayerMatrixFiltersTriggers) {
  world->SetLayerCollision(6, 7, false);
  // Set as (6, 7) and asked as (7, 6): the order of the two layers must not matter.
  EXPECT_FALSE(world->LayersCollide(7, 6));
  SceneObject* volume = Volume();
  volume->SetLayer(6);
  SceneObject* ball = Ball({0, 0, -3}, Owner::Kinematic);
  ball->SetLayer(7);
  Pass(ball);
  EXPECT_TRUE(Log(volume).empty());
  world->SetLayerCollision(6, 7, true);
  // Back to the start around the volume, not through it.
  for (Vector3 p : {Vector3(0, 20, 3), Vector3(0, 20, -3)}) {
    // At y = 20 the ball is far above the volume's top face at y = 1, so neither stop can add an
    // enter or exit now that the layers interact again.
    ball->SetPosition(p);
    engine.Step();
  }
  Pass(ball);
  EXPECT_EQ(Log(volume), (Events{"enter:Ball", "exit:Ball"}));
}

// The sensor has no body of its own and neither has the ball; the root's kinematic body is what
// lets the pair fire. Both spheres have radius 0.5, so they overlap while the ball's z is between
// 4 and 6, well within its path from 2 to 8.
TEST_F(TriggerEventTest, AChildTriggerReportsToItsObjectAndToItsBodysObject) {
  // A defender: kinematic body on the root, a trigger sphere on a child.
  SceneObject* root = engine.CreateObject("Defender");
  root->AddComponent<RigidBody>()->SetKinematic(true);
  root->AddComponent<EventRecorder>();
  SceneObject* sensor = engine.CreateObject("ActionSphere", root);
  sensor->SetLocalPosition({0, 0, 5});
  auto* sphere = sensor->AddComponent<SphereCollider>();
  sphere->SetTrigger(true);
  sensor->AddComponent<EventRecorder>();
  // A bodiless ball carried through it.
  SceneObject* ball = Ball({0, 0, 2}, Owner::Static);
  for (float z = 2.0f; z <= 8.0f; z += 0.25f) {
    ball->SetPosition({0, 0, z});
    engine.Step();
  }
  EXPECT_EQ(Log(sensor), (Events{"enter:Ball", "exit:Ball"}));
  EXPECT_EQ(Log(root), (Events{"enter:Ball", "exit:Ball"}));
  // The ball hears the name of the object holding the collider, not that of the object holding the
  // body.
  EXPECT_EQ(Log(ball), (Events{"enter:ActionSphere", "exit:ActionSphere"}));
}

// One volume touching two solid parts of one body: Bullet reports both in one manifold, and
// each part is a pair of its own.
TEST_F(TriggerEventTest, EachPartOfABodyInsideAVolumeGetsItsOwnEnter) {
  SceneObject* volume = Volume();
  SceneObject* sled = engine.CreateObject("Sled");
  sled->AddComponent<RigidBody>()->SetKinematic(true);
  // Spheres of radius 0.3 at x = -0.6 and 0.6 reach from 0.3 to 0.9 on either side, so both lie
  // wholly inside the volume and do not touch each other.
  for (float x : {-0.6f, 0.6f}) {
    SceneObject* runner = engine.CreateObject(x < 0 ? "LeftRunner" : "RightRunner", sled);
    runner->SetLocalPosition({x, 0, 0});
    runner->AddComponent<SphereCollider>()->SetRadius(0.3f);
  }
  engine.Step();
  // Sorted as a copy, because the order of the two pairs within one step is not part of what is
  // checked.
  Events got = Log(volume);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Events{"enter:LeftRunner", "enter:RightRunner"}));
}

TEST_F(TriggerEventTest, TriggersAreDeliveredBeforeCollisionsAfterTheStep) {
  BuildGround(engine);
  SceneObject* volume = Volume();
  volume->SetPosition({0, 0.5f, 0});
  SceneObject* ball = Ball({0, 0.8f, 0}, Owner::Dynamic);
  ball->GetComponent<RigidBody>()->SetUseGravity(true);
  ball->GetComponent<RigidBody>()->SetVelocity({0, -20, 0});
  engine.Step(3);
  const Events& log = Log(ball);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "enter:Volume");
  EXPECT_EQ(log[1], "collision:Ground");
  EXPECT_EQ(std::count(log.begin(), log.end(), "collision:Ground"), 1)
      << "enter only, not every contact step";
}

// Handler that deactivates another object the first time it hears anything.
class Deactivator : public Script {
 public:
  // May stay null, in which case the handler just counts.
  SceneObject* target = nullptr;
  int heard = 0;
  void OnTriggerEnter(Collider&) override {
    ++heard;
    if (target) target->SetActive(false);
  }
};

// Both volumes contain the ball from the start: the second covers z from -0.5 to 1.5. The ball's
// own log stays empty too, since the volume's side of the first pair is told before the ball's
// side.
TEST_F(TriggerEventTest, AHandlerThatDeactivatesAnObjectSuppressesItsLaterEventsInTheBatch) {
  // Two volumes entered in the same step by one ball; the first handler deactivates the ball.
  SceneObject* first = Volume(Owner::Static, "First");
  SceneObject* second = Volume(Owner::Static, "Second");
  second->SetPosition({0, 0, 0.5f});
  auto* d = first->AddComponent<Deactivator>();
  SceneObject* ball = Ball({0, 0, 0}, Owner::Kinematic);
  d->target = ball;
  engine.Step();
  EXPECT_EQ(d->heard, 1);
  EXPECT_EQ(Log(first), (Events{"enter:Ball"}));
  EXPECT_TRUE(Log(second).empty()) << "the ball was deactivated earlier in the batch";
  EXPECT_TRUE(Log(ball).empty());
}

// Handler that makes structural changes: adds a body, switches the trigger flag, moves things.
class Rebuilder : public Script {
 public:
  SceneObject* ball = nullptr;
  void OnTriggerEnter(Collider&) override {
    // The ball starts without a body, so this adds one in the middle of delivery.
    GetOrAddRigidBody(*ball).SetUseGravity(false);
    ball->GetComponent<Collider>()->SetTrigger(true);
    ball->SetPosition({0, 0, 10});
  }
};

// The volume is kinematic because the ball has no body yet, and without one on either side there
// would be no enter to start the handler. After the first step the old batch must be complete;
// after the second the new body is in the world, and no exit has come although the ball is also
// far away.
TEST_F(TriggerEventTest, HandlersMayChangeTheWorldAndTheChangesApplyAtTheNextStep) {
  SceneObject* volume = Volume(Owner::Kinematic);
  SceneObject* ball = Ball({0, 0, 0}, Owner::Static);
  auto* r = volume->AddComponent<Rebuilder>();
  r->ball = ball;
  engine.Step();
  EXPECT_EQ(Log(volume), (Events{"enter:Ball"}));
  EXPECT_EQ(Log(ball), (Events{"enter:Volume"})) << "the batch is not altered by the handler";
  engine.Step();
  EXPECT_TRUE(ball->GetComponent<RigidBody>()->InWorld());
  EXPECT_EQ(Log(volume), (Events{"enter:Ball"})) << "a trigger-flag switch ends the overlap silently";
}

TEST_F(TriggerEventTest, CollisionInfoIsSeenFromEachReceiversSide) {
  SceneObject* ground = BuildGround(engine);
  ground->AddComponent<EventRecorder>();
  SceneObject* ball = Ball({0, 1, 0}, Owner::Dynamic);
  ball->GetComponent<RigidBody>()->SetVelocity({0, -10, 0});
  // The ball's underside starts at y = 0.5 and moves 0.2 per step, so contact comes after a few
  // steps; the limit merely keeps a failure from running on.
  engine.RunUntil([&] { return !Log(ball).empty(); }, 50);
  const CollisionInfo& b = ball->GetComponent<EventRecorder>()->lastCollision;
  const CollisionInfo& g = ground->GetComponent<EventRecorder>()->lastCollision;
  EXPECT_EQ(b.other, ground);
  EXPECT_EQ(b.otherCollider, ground->GetComponent<Collider>());
  EXPECT_EQ(g.other, ball);
  // The normal points from the other object to the receiver, and the relative velocity is the
  // receiver's minus the other's. The ball therefore sees a normal near +1 and about -10, the
  // ground the same values with opposite signs.
  EXPECT_GT(b.normal.y, 0.9f) << "from the ground towards the ball";
  EXPECT_LT(g.normal.y, -0.9f);
  EXPECT_LT(b.relativeVelocity.y, -5.0f) << "the ball moves down relative to the ground";
  EXPECT_GT(g.relativeVelocity.y, 5.0f);
  EXPECT_NEAR(b.point.y, 0.0f, 0.1f);
}

// The lid's underside starts at 0.5 - 0.1 = 0.4 above the ground and the crate falls on it under
// gravity. The part and the root both get the event, but the ground is told the name of the body's
// object, unlike a trigger event, which names the collider's object.
TEST_F(TriggerEventTest, CollisionEnterNamesTheOtherBodysObjectForCompoundBodies) {
  BuildGround(engine);
  SceneObject* root = engine.CreateObject("Crate");
  root->SetPosition({0, 1, 0});
  root->AddComponent<RigidBody>();
  root->AddComponent<EventRecorder>();
  SceneObject* part = engine.CreateObject("Lid", root);
  part->SetLocalPosition({0, -0.5f, 0});
  part->AddComponent<BoxCollider>()->SetSize({1, 0.2f, 1});
  part->AddComponent<EventRecorder>();
  SceneObject* ground = engine.FindObject("Ground");
  ground->AddComponent<EventRecorder>();
  engine.RunUntil([&] { return !Log(root).empty(); }, 200);
  EXPECT_EQ(Log(root), (Events{"collision:Ground"}));
  EXPECT_EQ(Log(part), (Events{"collision:Ground"}));
  EXPECT_EQ(Log(ground), (Events{"collision:Crate"})) << "the other side's body object, not the part";
}

// No step is run: the Fire calls deliver before they return. The pick is not a trigger and the
// ball has no body, so injection does not depend on the conditions a simulated event needs.
TEST_F(TriggerEventTest, InjectedEventsFollowTheReceiverRules) {
  SceneObject* root = engine.CreateObject("Teammate");
  root->AddComponent<RigidBody>()->SetKinematic(true);
  root->AddComponent<EventRecorder>();
  SceneObject* child = engine.CreateObject("Pick", root);
  auto* pick = child->AddComponent<BoxCollider>();
  child->AddComponent<EventRecorder>();
  SceneObject* ball = Ball({0, 0, 0}, Owner::Static);
  world->FireTriggerEnter(*pick, *ball->GetComponent<Collider>());
  world->FireCollisionEnter(*ball->GetComponent<Collider>(), *pick);
  EXPECT_EQ(Log(child), (Events{"enter:Ball", "collision:Ball"}));
  EXPECT_EQ(Log(root), (Events{"enter:Ball", "collision:Ball"}));
  // The two naming rules side by side: the trigger event names the collider's object, the
  // collision event the body's object.
  EXPECT_EQ(Log(ball), (Events{"enter:Pick", "collision:Teammate"}));
}

}  // namespace
}  // namespace physics_test
