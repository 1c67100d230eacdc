// The defenders, the ragdolls and the ball's contacts on the real game scene, headless.
//
// Most tests remove the generated line-up and place their own defenders, so that positions are
// known. Events whose geometry does not matter are delivered through the physics world's
// injectors; the plays at the end go through the real physics.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/defense/AIController.h"
#include "game/defense/BallPhysics.h"
#include "game/defense/BallTrigger.h"
#include "game/defense/BodyControll.h"
#include "game/defense/EnemyTrigger.h"
#include "game/defense/PlayerCollider.h"
#include "game/offense/TrajectorySimulation.h"

#include "ExpectNear.h"
#include "GameFixture.h"

using namespace engine;
using game::AIController;
using game::BallPhysics;
using game::BodyControll;
using game::LevelManager;
using game::PlayerCollider;

namespace gametest {
namespace {

using Type = AIController::Type;
using Action = AIController::Action;

// The length of one E().Step() frame. Speeds are written per second, so a runner at 7 units a
// second covers 7 * DT, about 0.117 units, in each Step. Physics runs on its own tick of 0.02 s,
// longer than a frame, so a single Step may pass without any physics tick.
constexpr float DT = 1.0f / 60.0f;
constexpr int DEFENDER_LAYER = 12;
// The layer a body model and its parts move to once their BodyControll timer runs out. Contacts
// from it neither knock teammates down nor count as near misses.
constexpr int SPENT_LAYER = 14;
constexpr int WAKE_LAYER = 15;

// Depth-first search that tests the root itself before its children and returns the first match,
// so with duplicate names the earliest in child order wins. It returns null when nothing matches,
// and most callers dereference the result at once, so a renamed bone crashes the test rather than
// failing it politely.
SceneObject* FindDeep(SceneObject& root, const std::string& name) {
  if (root.Name() == name) return &root;
  for (const auto& c : root.Children())
    if (SceneObject* f = FindDeep(*c, name)) return f;
  return nullptr;
}

using testsupport::ExpectNear;

// Drops the height, so that a figure settling on the ground or a ball carried at hand height does
// not disturb a distance measured across the field.
float Horizontal(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Shared fixture for the groups below. A test calls StartBare first, since Ball() and everything
// built on it depend on the handle saved there, and then places its own figures. A leap destroys
// the defender object while the body model lives on as a root, so an empty AIController handle
// after a Step is how the tests recognise that a defender has leapt.
class Defense : public GameFixture {
 protected:
  // A play of a running match before the first tap, without its generated line-up: the tests
  // place their own defenders where they want them.
  void StartBare() {
    StartInMatch();
    for (AIController* ai : E().FindAll<AIController>()) E().Destroy(&ai->Object());
    // Destruction takes effect in the course of a frame; this Step clears the generated defenders
    // out before a test places its own.
    E().Step();
    // PC().ball is emptied by an interception or a tackle, so the handle is copied while it is
    // still set. After TearDown and SetUp it refers to the old scene, and StartBare has to run
    // again to renew it.
    ballInPlay = PC().ball;
  }

  // The ball in play, also once the offense has lost it.
  Handle<SceneObject> ballInPlay;
  // Dereferences without a check: valid only after StartBare and while the ball object exists.
  SceneObject& Ball() { return *ballInPlay; }
  BallPhysics& BallScript() { return *Ball().GetComponent<BallPhysics>(); }

  // A figure cloned far up the field, its start hooks run, then moved to `at`. Without `sense`
  // its action sphere is off, so nothing wakes it but the test.
  Handle<AIController> Place(const Template& t, Vector3 at, bool keeper, bool sense) {
    // The half turn is used for keepers only, whose clone is the figure itself. A field template
    // is cloned unrotated because the clone is a group and the defender is its first child.
    Quaternion facing = Quaternion::Euler(0, 180, 0);
    SceneObject* clone =
        E().Clone(t, {0, keeper ? 1.0f : 0.0f, 600}, keeper ? facing : Quaternion::Identity());
    Handle<AIController> ai =
        keeper ? clone->GetComponent<AIController>() : clone->Child(0)->GetComponent<AIController>();
    // The start hooks have to run before the figure is moved or configured. One of their effects
    // is that a field defender leaves its group, after which its own object is the root of its
    // hierarchy and can be woken.
    E().Step();
    ai->Object().SetPosition(at);
    // The controller takes its velocity from the displacement since prevPos. Left at the cloning
    // place, it would yield a jump of hundreds of units in one frame, and a leap would pass that
    // on to every body part multiplied by 30.
    ai->prevPos = at;  // the teleport is no run
    if (!sense) ai->Object().FindChild("ActionSphere")->GetComponent<SphereCollider>()->SetEnabled(false);
    return ai;
  }
  // The type and the waking state are written after Place has run the start hooks, so they
  // override whatever the template brought along. A RunLeftRight defender also needs leftLimit,
  // rightLimit and runDir from the caller. Because Place runs one Step, the rest of the scene,
  // such as a ball in flight, advances a frame during this call.
  Handle<AIController> PlaceDefender(Type type, Vector3 at, bool awake, bool sense = false) {
    Handle<AIController> ai = Place(LM().Holders[0], at, false, sense);
    ai->currentType = type;
    ai->nearPlayer = awake;
    return ai;
  }
  // Keepers stand at height 1, unlike field defenders at 0; the height matters because the dive's
  // launch speed depends on it. The action sphere is always off here, so `awake` alone decides
  // whether he acts.
  Handle<AIController> PlaceKeeper(Vector3 at, bool awake) {
    Handle<AIController> ai = Place(LM().GKs[1], at, true, false);
    ai->nearPlayer = awake;
    return ai;
  }

  // A static collider far below the field, for injected events.
  Collider* Probe(const std::string& name, int layer, Vector3 at = {0, -50, 0}) {
    // Each call adds another object that stays until the scene is torn down. The handlers under
    // test read its name, its layer and, for a bounce, its position, so these three are what a
    // caller chooses.
    SceneObject* o = E().CreateObject(name);
    o->SetLayer(layer);
    o->SetPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    return box;
  }

  // The capsule on the teammate's own object, not one of the skeleton's colliders. A contact on it
  // is what knocks him down.
  Collider& OwnCollider(SceneObject& teammate) { return *teammate.GetComponent<CapsuleCollider>(); }
  Collider& BallHull() { return *Ball().GetComponent<MeshCollider>(); }
  Collider& NearMissVolume() { return *Ball().FindChild("BallTrigger")->GetComponent<SphereCollider>(); }
  PhysicsWorld& World() { return *PhysicsWorld::Of(E()); }

  // Counts texts that have faded out as well, since the clones stay in the scene. The result is
  // therefore the number of texts spawned since the scene started, not the number visible.
  int PraiseTexts() {
    int n = 0;
    for (SceneObject* r : E().Roots())
      if (r->Name() == "BallText(Clone)") ++n;
    return n;
  }
  // Returns null when no text has been spawned. Its callers use it right after a single near miss,
  // when there is one candidate, so the order of the roots does not matter to them.
  TextLabel* LastPraiseText() {
    TextLabel* last = nullptr;
    for (SceneObject* r : E().Roots())
      if (r->Name() == "BallText(Clone)") last = r->GetComponentInHierarchy<TextLabel>();
    return last;
  }
};

// --- waking up ---------------------------------------------------------------------------------

class Wake : public Defense {};

TEST_F(Wake, OnlyAnEntryFromTheWakeUpLayerWakesTheDefender) {
  StartBare();
  Handle<AIController> ai = PlaceDefender(Type::Static, Ball().Position() + Vector3(0, 0, 40), false);
  Collider& sphere = *ai->Object().FindChild("ActionSphere")->GetComponent<SphereCollider>();
  struct Case {
    int layer;
    bool wakes;
  } cases[] = {{0, false}, {7, false}, {8, false}, {12, false}, {13, false}, {14, false}, {WAKE_LAYER, true}};
  for (auto c : cases) {
    // Waking latches: nearPlayer stays true until something clears it. Without this reset a layer
    // that wakes the defender would make each later row look as if it did too.
    ai->nearPlayer = false;
    World().FireTriggerEnter(sphere, *Probe("Probe", c.layer));
    EXPECT_EQ(ai->nearPlayer, c.wakes) << "layer " << c.layer;
  }
  // Leaving the sphere changes nothing.
  World().FireTriggerExit(sphere, *Probe("Probe", WAKE_LAYER));
  EXPECT_TRUE(ai->nearPlayer);
}

TEST_F(Wake, ADefenderStillInsideItsGroupIsNotWoken) {
  StartBare();
  // Before the group's start hook the root of the sphere's hierarchy is the group, not the defender.
  SceneObject* group = E().Clone(LM().Holders[0], {0, 0, 600}, Quaternion::Identity());
  // No Step follows the clone, so the start hook that takes the defender out of the group has not
  // run yet. A Step added here would remove the very state being tested.
  SceneObject* d = group->Child(0);
  World().FireTriggerEnter(*d->FindChild("ActionSphere")->GetComponent<SphereCollider>(),
                           *Probe("Wake", WAKE_LAYER));
  EXPECT_FALSE(d->GetComponent<AIController>()->nearPlayer);
}

TEST_F(Wake, TheOffenseWakesADefenderAsItComesWithinItsActionRadius) {
  StartBare();
  // 45 units up the field, out of reach, with the action sphere left on. The waking below
  // therefore comes from a real overlap in the physics and not from an injected event.
  Handle<AIController> ai = PlaceDefender(Type::Static, Ball().Position() + Vector3(0, 0, 45), false, true);
  E().Step(3);
  EXPECT_FALSE(ai->nearPlayer);
  EXPECT_FLOAT_EQ(ai->Object().FindChild("ActionSphere")->GetComponent<SphereCollider>()->Radius(),
                  ai->actionRadius);
  // Within 20 units of the teammates' wake spheres.
  ai->Object().SetPosition(Ball().Position() + Vector3(0, 0, 18));
  // Two frames make 0.033 s, longer than one 0.02 s physics tick, so the overlap is certain to be
  // noticed. A single frame could fall between two ticks.
  E().Step(2);
  EXPECT_TRUE(ai->nearPlayer);
}

TEST_F(Wake, WithoutABallTheDefenderFallsAsleepAndIdles) {
  StartBare();
  Handle<AIController> ai = PlaceDefender(Type::Static, Ball().Position() + Vector3(3, 0, 12), true);
  E().Step();
  EXPECT_EQ(ai->act, Action::Run);
  // Emptying the handle puts the offense in the state an interception leaves behind, without the
  // bounce or the lost play. The defender has to clear nearPlayer himself; otherwise he would
  // start running again as soon as there was a ball.
  PC().ball.Reset();
  E().Step();
  EXPECT_FALSE(ai->nearPlayer);
  EXPECT_EQ(ai->act, Action::Idle);
}

// --- movement and the decision to leap ---------------------------------------------------------

class Movement : public Defense {};

TEST_F(Movement, AnAwakeStaticDefenderAheadRunsAtTheBallAndTurnsToIt) {
  StartBare();
  Vector3 b = Ball().Position();
  // With 6 aside and 8 ahead he starts 10 units from the ball. Even after the seven frames of this
  // test, about 0.8 units of running, he is more than 8 away, so no leap condition can remove him.
  Handle<AIController> ai = PlaceDefender(Type::Static, b + Vector3(6, 0, 8), true);
  Vector3 before = ai->Object().Position();
  E().Step();
  Vector3 moved = ai->Object().Position() - before;
  EXPECT_NEAR(Horizontal(moved), 7.0f * DT, 1e-3f);
  Vector3 want = Vector3(b.x - before.x, 0, b.z - before.z).Normalized();
  EXPECT_GT(Vector3::Dot(Vector3(moved.x, 0, moved.z).Normalized(), want), 0.999f);
  EXPECT_EQ(ai->act, Action::Run);
  // Turning fast (32 per second): facing the ball within a few frames.
  E().Step(6);
  Vector3 f = ai->Object().Forward();
  Vector3 to = b - ai->Object().Position();
  EXPECT_GT(Vector3::Dot(Vector3(f.x, 0, f.z).Normalized(), Vector3(to.x, 0, to.z).Normalized()), 0.99f);
}

TEST_F(Movement, AStaticDefenderLevelWithOrBehindTheBallStaysPut) {
  struct Case {
    const char* name;
    float dz;
  } cases[] = {{"level", 0.0f}, {"behind", -3.0f}};
  for (auto c : cases) {
    // Every row gets a fresh scene, because a leap, a lost play or a changed handle would leak
    // into the next row. The framework has already called SetUp once and calls TearDown after the
    // body, so this order keeps the calls paired.
    TearDown();
    SetUp();
    StartBare();
    // Two units to the side: close enough to leap, were it allowed to.
    Vector3 at = Ball().Position() + Vector3(2.0f, 0, c.dz);
    at.y = 0;
    Handle<AIController> ai = PlaceDefender(Type::Static, at, true);
    Quaternion rot = ai->Object().Rotation();
    E().Step(20);
    // A leap would have emptied the handle, so this check must come before the lines that
    // dereference it.
    ASSERT_TRUE(ai) << c.name;
    EXPECT_LT(Horizontal(ai->Object().Position() - at), 1e-3f) << c.name;
    EXPECT_LT(Quaternion::Angle(ai->Object().Rotation(), rot), 0.1f) << c.name;
    EXPECT_EQ(ai->act, Action::Idle) << c.name;
  }
}

TEST_F(Movement, LeapConditionsOfAFieldDefender) {
  // The defender starts at `offset` from the ball, awake. Before the second frame the ball is
  // moved by `ballMove`.
  struct Case {
    // The ground distances isolate one condition per row. In (b), 5 aside and 0.9 ahead is more
    // than 5 away, so (a) cannot apply. In (c), a ball moved 3 aside takes the distance from 6 to
    // about 6.6, which is larger than before yet below 8. Moving it back by 0.5 as well also
    // increases the distance, but motion down the field rules the leap out. In the last row the
    // distance becomes about 8.9, beyond the limit.
    const char* name;
    Vector3 offset;
    Vector3 ballMove;
    bool leapFirst;
    bool leapSecond;
  } cases[] = {
      {"(a) within 4 units", {0, 0, 3.9f}, {}, true, true},
      {"(b) less than a unit ahead", {5, 0, 0.9f}, {}, true, true},
      {"neither, the ball still", {0, 0, 6}, {}, false, false},
      {"(c) the ball moves away", {0, 0, 6}, {3, 0, 0}, false, true},
      {"not (c): the ball comes back down the field", {0, 0, 6}, {3, 0, -0.5f}, false, false},
      {"not (c): beyond 8 units", {0, 0, 7.5f}, {5, 0, 0}, false, false},
  };
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartBare();
    Vector3 at = Ball().Position() + c.offset;
    at.y = 0;
    Handle<AIController> ai = PlaceDefender(Type::Static, at, true);
    E().Step();
    EXPECT_EQ(!ai, c.leapFirst) << c.name;
    // A defender who leapt in the first frame is gone, so there is no second frame to judge. The
    // leapSecond value of the first two rows is read only if the first leap fails to happen.
    if (!ai) continue;
    Ball().SetPosition(Ball().Position() + c.ballMove);
    E().Step();
    EXPECT_EQ(!ai, c.leapSecond) << c.name;
  }
}

TEST_F(Movement, TheMovingAwayConditionNeedsTwoMeasuredFrames) {
  StartBare();
  Vector3 at = Ball().Position() + Vector3(0, 0, 6);
  at.y = 0;
  Handle<AIController> ai = PlaceDefender(Type::Static, at, false);
  // Asleep, nothing is measured while the ball moves sideways.
  for (int i = 0; i < 3; ++i) {
    Ball().SetPosition(Ball().Position() + Vector3(0.5f, 0, 0));
    E().Step();
  }
  // 50 is the value prevDistanceToBall holds until a frame has been measured while awake. It is
  // larger than the 8-unit limit, so the first comparison can never find the ball moving away.
  EXPECT_FLOAT_EQ(ai->prevDistanceToBall, 50.0f);
  // Awake: the first measured frame sees the ball within 8 and moving away, but the previous
  // distance is still 50.
  ai->nearPlayer = true;
  // The ball is now 2 aside in all, at a distance of about 6.3, which is not more than 50. The
  // next move takes it to 4 aside and about 7.1, now more than the measured 6.3 and still under 8,
  // so he leaps.
  Ball().SetPosition(Ball().Position() + Vector3(0.5f, 0, 0));
  E().Step();
  ASSERT_TRUE(ai);
  EXPECT_LT(ai->distanceToBall, 8.0f);
  EXPECT_GT(ai->distanceToBall, 4.0f);
  Ball().SetPosition(Ball().Position() + Vector3(2, 0, 0));
  E().Step();
  EXPECT_FALSE(ai);
}

TEST_F(Movement, ARunForwardDefenderLeapsOnlyAtAPassInFlight) {
  StartBare();
  // Only about 2.9 units from the ball, well inside the 4 at which a Static defender would leap.
  // Standing still would not explain his survival either, since he is awake and runs straight down
  // the field with x unchanged.
  Vector3 at = Ball().Position() + Vector3(1.5f, 0, 2.5f);
  at.y = 0;
  Handle<AIController> ai = PlaceDefender(Type::RunForward, at, true);
  Vector3 start = ai->Object().Position();
  E().Step(3);
  ASSERT_TRUE(ai) << "no pass in flight: no leap, however close";
  EXPECT_NEAR(ai->Object().Position().z, start.z - 3 * 7.0f * DT, 1e-3f);
  EXPECT_NEAR(ai->Object().Position().x, start.x, 1e-3f);
  // A set targetHolder is what the defenders take for a pass in flight. The ball is not thrown, so
  // nothing but this handle changes between the frame without a leap and the frame with one.
  PC().targetHolder = Teammate(2);
  E().Step();
  EXPECT_FALSE(ai);
}

TEST_F(Movement, ARunForwardDefenderStandsUntilWoken) {
  StartBare();
  Vector3 at = Ball().Position() + Vector3(4, 0, 12);
  at.y = 0;
  Handle<AIController> ai = PlaceDefender(Type::RunForward, at, false);
  // Ten frames of running would carry him about 1.17 units, far above the tolerance.
  E().Step(10);
  EXPECT_LT(Horizontal(ai->Object().Position() - at), 1e-3f);
  EXPECT_EQ(ai->act, Action::Idle);
}

TEST_F(Movement, RunLeftRightTurnsAtItsLimitsFromTheSameFrame) {
  // Both limit tests in one frame (left limit above the right one): the right-limit test, made
  // second, wins.
  struct Case {
    const char* name;
    float x, left, right, dirBefore, dirAfter;
  } cases[] = {
      {"left of the left limit", -6.0f, -5.0f, 5.0f, -1.0f, 1.0f},
      {"right of the right limit", 6.0f, -5.0f, 5.0f, 1.0f, -1.0f},
      {"inside keeps its way", 0.0f, -5.0f, 5.0f, -1.0f, -1.0f},
      {"both tests hold", 0.0f, 2.0f, -2.0f, 1.0f, -1.0f},
  };
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartBare();
    Vector3 at = Ball().Position() + Vector3(0, 0, 30);
    at.x = c.x;
    at.y = 0;
    Handle<AIController> ai = PlaceDefender(Type::RunLeftRight, at, false);
    ai->leftLimit = c.left;
    ai->rightLimit = c.right;
    ai->runDir = c.dirBefore;
    float x0 = ai->Object().Position().x;
    // The limits are tested before the move, so the displacement of this same frame already has
    // the new direction: 0.117 units towards dirAfter.
    E().Step();
    EXPECT_EQ(ai->runDir, c.dirAfter) << c.name;
    EXPECT_NEAR(ai->Object().Position().x - x0, c.dirAfter * 7.0f * DT, 1e-3f) << c.name;
    EXPECT_EQ(ai->act, Action::Run) << c.name;
  }
}

TEST_F(Movement, RunLeftRightRunsAsleepAndWithoutABallButNeverLeaps) {
  StartBare();
  Vector3 at = Ball().Position() + Vector3(-2.0f, 0, 2.5f);
  at.y = 0;
  Handle<AIController> ai = PlaceDefender(Type::RunLeftRight, at, true);
  // The narrow track keeps him close. He starts about 3.2 units from the ball and at the far limit
  // is about 3.6 away, so for all 30 frames he stays inside the 4 units at which other types leap
  // during a pass.
  ai->leftLimit = at.x - 0.5f;
  ai->rightLimit = at.x + 0.5f;
  PC().targetHolder = Teammate(2);  // a pass in flight and the ball within 4 units
  E().Step(30);
  ASSERT_TRUE(ai);
  EXPECT_EQ(ai->act, Action::Run);
  PC().ball.Reset();
  float x = ai->Object().Position().x;
  E().Step();
  EXPECT_NE(ai->Object().Position().x, x);  // idle and running again within the frame
  EXPECT_EQ(ai->act, Action::Run);
}

TEST_F(Movement, ChangeAnimStateKeepsEachLeapToItsKind) {
  struct Case {
    bool keeper;
    Action a;
    bool leaps;
  } cases[] = {{true, Action::Jump, false},
               {true, Action::GkJump, true},
               {false, Action::GkJump, false},
               {false, Action::Jump, true}};
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartBare();
    Vector3 at = Ball().Position() + Vector3(0, 0, 30);
    Handle<AIController> ai =
        c.keeper ? PlaceKeeper({at.x, 1, at.z}, false) : PlaceDefender(Type::Static, {at.x, 0, at.z}, false);
    // A leap of the wrong kind is ignored entirely: the action stays Idle and the object is kept.
    // An accepted one marks the object at once, but it is removed only during a later Step, so its
    // fields can still be read here.
    ai->ChangeAnimState(c.a);
    EXPECT_EQ(ai->act, c.leaps ? c.a : Action::Idle) << c.keeper << " " << static_cast<int>(c.a);
    EXPECT_EQ(ai->Object().IsMarkedForDestruction(), c.leaps);
  }
}

// --- the goalkeeper ------------------------------------------------------------------------------

class Goalkeeper : public Defense {};

TEST_F(Goalkeeper, RunsAtTheCarrierAndDivesOnceTheBallIsWithinTenUnits) {
  StartBare();
  // With carrier and ball in different places, the direction of his run shows which of the two he
  // follows. If they coincided, the direction check would pass for either.
  PC().curHolder = Teammate(4);  // the carrier away from where the ball lies
  SceneObject& carrier = *Teammate(4);
  Vector3 b = Ball().Position();
  Handle<AIController> ai = PlaceKeeper({b.x + 5, 1, b.z + 14}, true);
  Vector3 before = ai->Object().Position();
  E().Step();
  ASSERT_TRUE(ai);
  Vector3 moved = ai->Object().Position() - before;
  Vector3 want = Vector3(carrier.Position().x - before.x, 0, carrier.Position().z - before.z).Normalized();
  EXPECT_GT(Vector3::Dot(Vector3(moved.x, 0, moved.z).Normalized(), want), 0.999f);
  EXPECT_NEAR(Horizontal(moved), ai->runSpeed * DT, 1e-3f);
  // 9.9 units ahead of the ball: the dive.
  ai->Object().SetPosition({b.x + 5, 1, b.z + 9.9f});
  // He is 5 units aside, so his straight distance from the ball is about 11.1. He dives all the
  // same, which shows that the 10-unit test looks at the lead along the field and not at the
  // distance.
  E().Step();
  EXPECT_FALSE(ai);
}

TEST_F(Goalkeeper, PlaysHisStanceAtHalfSpeedAndDoesNotLeapAtCloseRangeLikeAFieldDefender) {
  StartBare();
  Vector3 b = Ball().Position();
  Handle<AIController> ai = PlaceKeeper({b.x + 2, 1, b.z + 12}, true);
  EXPECT_FLOAT_EQ(ai->Object().GetComponentInHierarchy<AnimationController>()->Speed(), 0.5f);
  E().Step();
  EXPECT_TRUE(ai);  // 12 ahead: neither the keeper's test nor the field tests apply
}

// A goalkeeper built by hand with an animated part below his body model: the part sways and is
// cut loose at the dive with its own timer.
TEST_F(Goalkeeper, AnimatedPartsBelowTheBodyModelSwayAndGoTheirOwnWayAtTheDive) {
  StartBare();
  SceneObject* gk = E().CreateObject("HandKeeper");
  gk->SetPosition({20, 1, 300});
  gk->SetLayer(DEFENDER_LAYER);
  auto* ai = gk->AddComponent<AIController>();
  // Set before the first Step, so the start hooks already see a keeper.
  ai->isGkBase = true;
  SceneObject* model = E().CreateObject("Enemy", gk);
  model->AddComponent<AnimationController>();
  model->AddComponent<BodyControll>();
  SceneObject* part = E().CreateObject("Gloves", model);
  part->AddComponent<AnimationController>();
  part->AddComponent<BodyControll>();
  part->AddComponent<RigidBody>()->SetKinematic(true);
  part->SetLayer(DEFENDER_LAYER);
  Handle<AIController> h = ai;
  E().Step(5);
  float t = E().GetTime().TimeSinceStart();
  // The sway follows the game clock, not the age of the part: 5 degrees at time 0, then a full
  // swing about every 5 seconds. Since all such parts read the same clock, they sway in step.
  EXPECT_NEAR(part->LocalEulerAngles().z, 5.0f * std::sin(PI / 2 + 1.25f * t), 1e-2f);
  EXPECT_NEAR(model->LocalEulerAngles().z, 0.0f, 1e-4f);  // a direct child of the keeper: no sway

  // The dive detaches the part from the model as well as the model from the keeper. Each then
  // counts down in its own BodyControll, which is why the two change layer at different times
  // below.
  h->ChangeAnimState(Action::GkJump);
  EXPECT_TRUE(part->IsRoot());
  EXPECT_TRUE(model->IsRoot());
  EXPECT_TRUE(part->GetComponent<BodyControll>()->state);
  // The part's body left the keeper before the bodies were launched: it stays as it was.
  EXPECT_TRUE(part->GetComponent<RigidBody>()->IsKinematic());
  // 33 frames are 0.55 s, past the model's timer but not the part's. The 60 that follow bring the
  // total to 93 frames, 1.55 s.
  E().Step(33);  // past the model's 0.5 s
  EXPECT_EQ(model->Layer(), SPENT_LAYER);
  EXPECT_EQ(part->Layer(), DEFENDER_LAYER);
  E().Step(60);  // past the part's 1.5 s
  EXPECT_EQ(part->Layer(), SPENT_LAYER);
  EXPECT_FALSE(part->GetComponent<BodyControll>()->state);
}

TEST_F(Goalkeeper, TheDiveDependsOnTheHeightOfTheBodysRoot) {
  // D = (dy + 2)^2 (+0.5 for a forearm), A = |root y|^0.1: a root at height 0 launches nothing.
  struct Case {
    float rootY;
    bool freeBall;
  } cases[] = {{1.0f, false}, {1.0f, true}, {0.0f, false}};
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartBare();
    Vector3 b = Ball().Position();
    Handle<AIController> ai = PlaceKeeper({b.x + 3, 1, b.z + 20}, false);
    // A ball with a rigid body counts as loose, and its velocity is what the keeper uses to lead
    // his aim.
    if (c.freeBall) GetOrAddRigidBody(Ball()).SetVelocity({10, 0, 0});
    ai->Object().SetPosition({b.x + 3, c.rootY, b.z + 20});
    Vector3 root = ai->Object().Position();
    // Looked up before the dive, because afterwards the model is a root of its own and no longer a
    // child of the keeper.
    SceneObject& model = *ai->Object().FindChild("Enemy");
    ai->ChangeAnimState(Action::GkJump);
    // For a loose ball the aim is 0.8 s ahead of it, so a velocity of 10 gives 8 units. For a held
    // ball it is a fixed point one unit further up the field.
    Vector3 aim = c.freeBall ? b + Vector3(8, 0, 0) : b + Vector3(0, 0, 1);
    for (const char* bone : {"mixamorig:Head", "mixamorig:LeftForeArm", "mixamorig:RightFoot"}) {
      SceneObject& o = *FindDeep(model, bone);
      RigidBody& rb = *o.GetComponent<RigidBody>();
      EXPECT_FALSE(rb.IsKinematic()) << bone;
      float dy = o.Position().y - root.y;
      float D = (dy + 2) * (dy + 2) + (std::string(bone).find("ForeArm") != std::string::npos ? 0.5f : 0.0f);
      // With the root at height 1, A is 1, and a part level with the root gets D = 4 and a launch
      // of 0.75 * 4 = 3 units a second; a forearm gets D = 4.5 and 3.375. With the root at 0, A is
      // 0 and the expected launch is the zero vector for each part.
      float A = std::pow(std::fabs(root.y), 0.1f);
      Vector3 want = (aim - root).Normalized() * (0.75f * D * A);
      // The launch is a velocity change that waits for the next physics tick. It has to be read
      // before any Step, which would apply it and clear it.
      ExpectNear(rb.PendingVelocityChange(), want, 1e-3f,
                 std::string(bone) + " root y " + std::to_string(c.rootY));
    }
  }
}

// --- ragdolls ------------------------------------------------------------------------------------

class Ragdoll : public Defense {};

TEST_F(Ragdoll, AnAnimatedDefenderActsOnlyThroughItsOwnColliders) {
  StartBare();
  Handle<AIController> ai = PlaceDefender(Type::Static, Ball().Position() + Vector3(0, 0, 45), false, true);
  SceneObject& d = ai->Object();
  SceneObject& model = *d.FindChild("Enemy");
  EXPECT_FALSE(d.GetComponent<RigidBody>()->IsKinematic());
  int solid = 0;
  for (Collider* c : d.GetComponentsInHierarchy<Collider>()) {
    if (c->IsTrigger()) {
      EXPECT_TRUE(c->Enabled()) << "the action sphere";
      continue;
    }
    ++solid;
    EXPECT_EQ(c->Material(), ai->rag) << c->Object().Name();
    // While he is animated, the only solid collider switched on is the one on his own object. The
    // skeleton's colliders wait switched off until the leap.
    EXPECT_EQ(c->Enabled(), &c->Object() == &d) << c->Object().Name();
  }
  // Keeps the loop from passing on a model without colliders: the skeleton has 16 bodies, and the
  // defender's own collider comes on top.
  EXPECT_GT(solid, 16);
  for (RigidBody* rb : model.GetComponentsInHierarchy<RigidBody>()) EXPECT_TRUE(rb->IsKinematic());
  EXPECT_TRUE(model.GetComponentInHierarchy<AnimationController>()->Enabled());
  EXPECT_EQ(model.Layer(), DEFENDER_LAYER);
  EXPECT_NE(FindDeep(model, "mixamorig:Head")->GetComponent<Collider>(), nullptr);
}

TEST_F(Ragdoll, TheLeapLaunchesTheSkeletonAndCutsTheBodyLoose) {
  StartBare();
  Vector3 b = Ball().Position();
  // One aside and 8 ahead is about 8.06 units from the ball, and it is his first measured frame,
  // so he runs for one frame without leaping by himself.
  Handle<AIController> ai = PlaceDefender(Type::Static, {b.x + 1, 0, b.z + 8}, true);
  E().Step();  // one frame of running: `velocity` is its displacement
  ASSERT_TRUE(ai);
  SceneObject& d = ai->Object();
  Handle<SceneObject> model = d.FindChild("Enemy");
  // Copied before the leap, since the expected velocity of each part is worked out from the run as
  // it was at that moment.
  Vector3 run = ai->velocity;
  Vector3 at = d.Position();
  EXPECT_NEAR(Horizontal(run), 7.0f * DT, 1e-3f);
  ai->ChangeAnimState(Action::Jump);

  EXPECT_TRUE(model->IsRoot());
  EXPECT_TRUE(d.IsMarkedForDestruction());
  EXPECT_TRUE(d.GetComponent<RigidBody>()->IsKinematic());
  EXPECT_FALSE(d.GetComponent<BoxCollider>()->Enabled());
  EXPECT_FALSE(model->GetComponentInHierarchy<AnimationController>()->Enabled());
  for (Collider* c : model->GetComponentsInHierarchy<Collider>()) {
    EXPECT_TRUE(c->Enabled()) << c->Object().Name();
    EXPECT_EQ(c->Material(), ai->rag);
  }
  // High parts lunge at a point a unit beyond the ball, the forearms hardest; every part keeps
  // the run, scaled to a per-second speed.
  Vector3 dir = (b + Vector3(0, 0, 1) - at).Normalized();
  for (const char* bone :
       {"mixamorig:Head", "mixamorig:RightForeArm", "mixamorig:LeftFoot", "mixamorig:Hips"}) {
    SceneObject& o = *FindDeep(*model, bone);
    RigidBody& rb = *o.GetComponent<RigidBody>();
    EXPECT_FALSE(rb.IsKinematic()) << bone;
    // One frame's displacement of about 0.117 times 30 gives 3.5 units a second. It is set
    // directly as the velocity, while the lunge is queued separately as a pending change, so the
    // two can be checked apart.
    ExpectNear(rb.Velocity(), run * 30.0f, 1e-3f, bone);
    // Height counts up to 2 units, where k reaches 1. Such a part gets about 0.025 * 1.975^10 =
    // 22.6 along the aim and 0.5 * 1.25^6 = 1.9 upwards. A part on the ground has k = 0 and gets
    // only about 0.02. A forearm at full height has k = 1.25 and gets about 74. The high powers
    // make the launch very sensitive to small changes in the pose.
    float k = std::fmin(0.5f * o.Position().y, 1.0f) +
              (std::string(bone).find("ForeArm") != std::string::npos ? 0.25f : 0.0f);
    Vector3 want =
        dir * (0.025f * std::pow(k + 0.975f, 10.0f)) + Vector3::Up() * (0.5f * std::pow(k + 0.25f, 6.0f));
    // The tolerance is relative because the launches differ by a factor of a thousand between foot
    // and forearm; the small constant covers parts whose launch is close to zero.
    ExpectNear(rb.PendingVelocityChange(), want, 1e-3f * want.Magnitude() + 1e-4f, bone);
  }
  float head =
      FindDeep(*model, "mixamorig:Head")->GetComponent<RigidBody>()->PendingVelocityChange().Magnitude();
  float foot =
      FindDeep(*model, "mixamorig:LeftFoot")->GetComponent<RigidBody>()->PendingVelocityChange().Magnitude();
  EXPECT_GT(head, 20.0f * foot);

  // The defender disappears with this frame while the model stays, having been detached before the
  // destruction took hold. A model still attached would have gone with him.
  E().Step();
  EXPECT_FALSE(ai);
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->GetComponent<BodyControll>()->state);
}

TEST_F(Ragdoll, ASpentBodyMovesToLayer14AfterHalfASecondOrThreeInAFieldGoal) {
  // The frame counts bracket each timer closely: 28 and 33 frames are 0.47 and 0.55 s around 0.5,
  // and 178 and 183 are 2.97 and 3.05 s around 3.
  struct Case {
    bool fieldGoal;
    int liveFrames;   // still on layer 12 after these
    int spentFrames;  // on layer 14 after these
  } cases[] = {{false, 28, 33}, {true, 178, 183}};
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartBare();
    Handle<AIController> ai = PlaceDefender(Type::Static, Ball().Position() + Vector3(0, 0, 30), false);
    // Set before the leap, so that the flag is in place when the body's timer starts.
    PC().fieldGoal = c.fieldGoal;
    Handle<SceneObject> model = ai->Object().FindChild("Enemy");
    ai->ChangeAnimState(Action::Jump);
    E().Step(c.liveFrames);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Layer(), DEFENDER_LAYER) << c.fieldGoal;
    EXPECT_TRUE(model->GetComponent<BodyControll>()->state);
    E().Step(c.spentFrames - c.liveFrames);
    EXPECT_EQ(model->Layer(), SPENT_LAYER) << c.fieldGoal;
    for (RigidBody* rb : model->GetComponentsInHierarchy<RigidBody>())
      EXPECT_EQ(rb->Object().Layer(), SPENT_LAYER) << rb->Object().Name();
    EXPECT_FALSE(model->GetComponent<BodyControll>()->state);
  }
}

TEST_F(Ragdoll, ALiveBodyRaisesItsForearmsTowardsItsUpperSpine) {
  StartBare();
  Handle<AIController> ai = PlaceDefender(Type::Static, Ball().Position() + Vector3(0, 0, 30), false);
  Handle<SceneObject> model = ai->Object().FindChild("Enemy");
  BodyControll& bc = *model->GetComponent<BodyControll>();
  EXPECT_EQ(bc.rigidbodies.size(), 16u);
  ASSERT_TRUE(bc.Spine);
  EXPECT_EQ(bc.Spine->Name(), "mixamorig:Spine2");
  ai->ChangeAnimState(Action::Jump);
  E().Step(3);
  SceneObject& spine = *bc.Spine;
  // Launches from the leap itself have been used up by the physics ticks within the three Steps.
  // What is pending now was added since the last tick, which is why the head shows zero and the
  // forearm only the lift.
  RigidBody& arm = *FindDeep(*model, "mixamorig:LeftForeArm")->GetComponent<RigidBody>();
  Vector3 lift = arm.PendingVelocityChange();
  EXPECT_GT(lift.Magnitude(), 0.15f);  // a fifth of a unit per frame since the last step
  EXPECT_GT(Vector3::Dot(lift.Normalized(), spine.Up()), 0.99f);
  EXPECT_EQ(FindDeep(*model, "mixamorig:Head")->GetComponent<RigidBody>()->PendingVelocityChange(),
            Vector3::Zero());
  // 38 frames in all, 0.63 s after the leap and so past the half second of a live body.
  E().Step(35);  // spent: no more lift
  EXPECT_EQ(arm.PendingVelocityChange(), Vector3::Zero());
}

// --- teammates knocked down ------------------------------------------------------------------------

class Knockdown : public Defense {};

TEST_F(Knockdown, AnAnimatedTeammateActsOnlyThroughHisTriggerVolumes) {
  StartBare();
  SceneObject& t = *Teammate(2);
  // On an animated teammate exactly the triggers are enabled. Falling reverses this, as the
  // knockdown cases below check: solid colliders on, triggers off.
  for (Collider* c : t.GetComponentsInHierarchy<Collider>())
    EXPECT_EQ(c->Enabled(), c->IsTrigger()) << c->Object().Name();
  EXPECT_FALSE(t.GetComponent<PlayerCollider>()->isRagdoll);
}

// Three decisions in turn. A touch counts only from the live defender layer and only for the
// carrier or the receiver of a pass. The carrier drops the ball only if no pass is in flight. The
// play is lost with the dropped ball only if no shot has been taken.
TEST_F(Knockdown, WhoFallsAndWhatHappensToTheBall) {
  enum class Who { Carrier, Receiver, Bystander };
  struct Case {
    const char* name;
    Who who;
    int layer;
    bool passInFlight;
    bool shotTaken;
    bool falls;
    bool dropsBall;
    int gameState;
  };
  constexpr int PLAYING = LevelManager::GAME_STATE_PLAYING;
  constexpr int LOST = LevelManager::GAME_STATE_LOST;
  const Case cases[] = {
      {"carrier: drops the ball, the play is lost", Who::Carrier, DEFENDER_LAYER, false, false, true, true,
       LOST},
      {"carrier after the shot: drops it, the play goes on", Who::Carrier, DEFENDER_LAYER, false, true, true,
       true, PLAYING},
      {"carrier with a pass in flight: ball and play alone", Who::Carrier, DEFENDER_LAYER, true, false, true,
       false, PLAYING},
      {"receiver of the pass", Who::Receiver, DEFENDER_LAYER, true, false, true, false, PLAYING},
      {"bystander", Who::Bystander, DEFENDER_LAYER, true, false, false, false, PLAYING},
      {"carrier touched by a spent body", Who::Carrier, SPENT_LAYER, false, false, false, false, PLAYING},
      {"carrier touched by a teammate", Who::Carrier, 7, false, false, false, false, PLAYING},
      {"carrier touched by a wake sphere", Who::Carrier, WAKE_LAYER, false, false, false, false, PLAYING},
  };
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartBare();
    SceneObject& carrier = *Teammate(1);
    SceneObject& receiver = *Teammate(3);
    // Only the handle is set and no pass is thrown, so the ball stays in the carrier's hand. This
    // is why the rows that keep the ball expect it to be still parented and without a rigid body.
    if (c.passInFlight) PC().targetHolder = &receiver;
    PC().shotGoal = c.shotTaken;
    SceneObject& hit = c.who == Who::Carrier ? carrier : (c.who == Who::Receiver ? receiver : *Teammate(5));
    World().FireTriggerEnter(OwnCollider(hit), *Probe("DefenderPart", c.layer));

    auto* pcol = hit.GetComponent<PlayerCollider>();
    EXPECT_EQ(pcol->isRagdoll, c.falls) << c.name;
    EXPECT_EQ(hit.IsRoot(), c.falls) << c.name;
    EXPECT_EQ(LevelManager::gameState, c.gameState) << c.name;
    EXPECT_EQ(!PC().ball, c.dropsBall) << c.name;
    EXPECT_EQ(LM().lost->Object().ActiveSelf(), c.gameState == LevelManager::GAME_STATE_LOST) << c.name;
    if (c.falls) {
      EXPECT_FALSE(hit.GetComponentInHierarchy<AnimationController>()->Enabled());
      for (Collider* col : hit.GetComponentsInHierarchy<Collider>())
        EXPECT_EQ(col->Enabled(), !col->IsTrigger()) << c.name << " " << col->Object().Name();
      // Every part has to become dynamic; one left kinematic would hold the falling body in the
      // air.
      for (RigidBody* rb : hit.GetComponentsInHierarchy<RigidBody>()) EXPECT_FALSE(rb->IsKinematic());
    }
    SceneObject& ball = Ball();
    EXPECT_EQ(&ball, &Ball());
    // A dropped ball becomes a physical object: detached, with a rigid body of its own and a solid
    // hull. While it is carried the hull is a trigger, which reports contacts but stops nothing.
    if (c.dropsBall) {
      EXPECT_TRUE(ball.IsRoot()) << c.name;
      EXPECT_NE(ball.GetComponent<RigidBody>(), nullptr) << c.name;
      EXPECT_FALSE(ball.GetComponent<MeshCollider>()->IsTrigger()) << c.name;
    } else {
      EXPECT_FALSE(ball.IsRoot()) << c.name;
      EXPECT_EQ(ball.GetComponent<RigidBody>(), nullptr) << c.name;
    }
  }
}

TEST_F(Knockdown, ATeammateAlreadyDownIsNotKnockedDownAgain) {
  StartBare();
  SceneObject& carrier = *Teammate(1);
  // Only the flag is set, so he is still parented and animated. That he stays so, and keeps the
  // ball, shows that the flag alone blocks a second knockdown.
  carrier.GetComponent<PlayerCollider>()->isRagdoll = true;
  World().FireTriggerEnter(OwnCollider(carrier), *Probe("DefenderPart", DEFENDER_LAYER));
  EXPECT_FALSE(carrier.IsRoot());
  EXPECT_TRUE(PC().ball);
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_PLAYING);
}

TEST_F(Knockdown, ASweeperRunningIntoTheCarrierTacklesHim) {
  StartBare();
  SceneObject& carrier = *Teammate(1);
  Vector3 at = carrier.Position() + Vector3(-3, 0, 0);
  Handle<AIController> ai = PlaceDefender(Type::RunLeftRight, at, false);
  ai->runDir = 1;
  ai->leftLimit = at.x - 1;
  // The right limit lies 3 units beyond the carrier, so the sweeper does not turn before reaching
  // him. At 7 units a second the 3 units between them take about 0.43 s, some 26 frames, well
  // within the 60 allowed.
  ai->rightLimit = at.x + 6;
  ai->Object().SetRotation(Quaternion::LookRotation(Vector3::Right()));
  ASSERT_TRUE(E().RunUntil([&] { return carrier.GetComponent<PlayerCollider>()->isRagdoll; }, 60));
  EXPECT_TRUE(carrier.IsRoot());
  EXPECT_FALSE(PC().ball);
  // isFree is set by the ball's own contact with a defender. It stays false here, so the ball was
  // lost through the carrier's fall.
  EXPECT_FALSE(BallScript().isFree);  // tackled, not intercepted
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_LOST);
}

// --- the ball's contacts -------------------------------------------------------------------------

class BallContact : public Defense {};

TEST_F(BallContact, AnInterceptionBouncesTheBallOffTheDefenderAndEndsThePlay) {
  StartBare();
  SceneObject& ball = Ball();
  BallPhysics& bp = BallScript();
  EXPECT_EQ(&ball, PC().ball.Get());
  // The aiming aids are switched on by hand so that the checks below can see the interception
  // switch them off.
  ball.GetComponent<game::TrajectorySimulation>()->isActive = true;
  ball.GetComponent<LineRenderer>()->SetEnabled(true);
  // A defender's part a unit up the field: the ball bounces straight back.
  Collider* part = Probe("Defender", DEFENDER_LAYER, ball.Position() + Vector3(0, 0, 1));
  World().FireTriggerEnter(BallHull(), *part);

  EXPECT_TRUE(bp.isFree);
  EXPECT_FALSE(PC().ball);
  EXPECT_TRUE(ball.IsRoot());
  EXPECT_FALSE(ball.GetComponent<MeshCollider>()->IsTrigger());
  EXPECT_FALSE(ball.GetComponent<game::TrajectorySimulation>()->isActive);
  EXPECT_FALSE(ball.GetComponent<LineRenderer>()->Enabled());
  RigidBody* rb = ball.GetComponent<RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->Velocity(), Vector3::Zero());
  ExpectNear(rb->PendingVelocityChange(), {0, 0, -4}, 1e-4f, "bounce");
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_LOST);
  EXPECT_TRUE(LM().lost->Object().ActiveSelf());

  // A second contact does nothing.
  rb->SetVelocity({1, 2, 3});
  World().FireTriggerEnter(BallHull(),
                           *Probe("Defender", DEFENDER_LAYER, ball.Position() + Vector3(1, 0, 0)));
  EXPECT_EQ(rb->Velocity(), Vector3(1, 2, 3));
  ExpectNear(rb->PendingVelocityChange(), {0, 0, -4}, 1e-4f, "second contact");
}

TEST_F(BallContact, ABallAlreadyLooseKeepsItsBodyAndStillBounces) {
  StartBare();
  SceneObject& ball = Ball();
  RigidBody& own = GetOrAddRigidBody(ball);
  // The interception has to cancel this fall, leaving the bounce as the whole of the new motion,
  // and has to reuse the existing body instead of adding a second one.
  own.SetVelocity({0, -5, 0});
  World().FireTriggerEnter(BallHull(),
                           *Probe("Defender", DEFENDER_LAYER, ball.Position() + Vector3(1, 0, 0)));
  EXPECT_EQ(ball.GetComponents<RigidBody>().size(), 1u);
  EXPECT_EQ(own.Velocity(), Vector3::Zero());
  ExpectNear(own.PendingVelocityChange(), {-4, 0, 0}, 1e-4f, "bounce");
}

TEST_F(BallContact, TheGoalVolumeAlwaysSetsGoalAndScoresWhileThereIsACarrier) {
  StartBare();
  BallPhysics& bp = BallScript();
  World().FireTriggerEnter(BallHull(), *Probe("Defender", DEFENDER_LAYER));
  ASSERT_TRUE(bp.isFree);
  // By now PC().ball is empty, so the contact sets the goal flag without scoring. The same contact
  // while the offense still has the ball gives GAME_STATE_SCORED, as a later test shows.
  World().FireTriggerEnter(BallHull(), *Probe("Goal", 17));
  EXPECT_TRUE(bp.goal);
  EXPECT_EQ(LevelManager::gameState,
            LevelManager::GAME_STATE_LOST);  // the interception decided the play first
}

TEST_F(BallContact, AShotIsMissedOnTheFirstPhysicsTickPastTwoSeconds) {
  StartBare();
  SceneObject& ball = Ball();
  BallPhysics& bp = BallScript();
  ball.Detach();
  // High up and without gravity the ball stays clear of everything, so no contact can end the shot
  // before its timer does.
  ball.SetPosition({0, 30, 50});
  RigidBody& rb = GetOrAddRigidBody(ball);
  rb.SetUseGravity(false);
  bp.enableForce = true;
  double t0 = E().GetTime().TimeSinceStartPrecise();
  int64_t steps0 = World().StepCount();
  ASSERT_TRUE(E().RunUntil([&] { return bp.miss; }, 200));
  int64_t steps = World().StepCount() - steps0;
  // The timer grows by 0.02 per physics tick, not by frame time, so it is compared with the count
  // of ticks. It must exceed 2 s, not just reach it, and therefore ends at most one tick above.
  EXPECT_NEAR(bp.timer, 0.02f * static_cast<float>(steps), 1e-4f);
  EXPECT_GT(bp.timer, 2.0f);
  EXPECT_LE(bp.timer, 2.02f + 1e-4f);
  EXPECT_NEAR(E().GetTime().TimeSinceStartPrecise() - t0, 2.0, 0.05);
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_LOST);  // the miss ends the play lost
  // A goal after the miss still counts as a goal, and the miss stays.
  World().FireTriggerEnter(BallHull(), *Probe("Goal", 17));
  EXPECT_TRUE(bp.goal);
  EXPECT_TRUE(bp.miss);
}

TEST_F(BallContact, AGoalBeforeTwoSecondsPreventsTheMissAndPassesNeverMiss) {
  struct Case {
    bool shot;
    bool goalAtOneSecond;
  } cases[] = {{true, true}, {false, false}};
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartBare();
    BallPhysics& bp = BallScript();
    bp.enableForce = c.shot;
    // One second, and the 120 frames further down make it three in all, well past the two after
    // which an unscored shot is missed.
    E().Step(60);
    if (c.goalAtOneSecond) {
      World().FireTriggerEnter(BallHull(), *Probe("Goal", 17));
      EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_SCORED);
    }
    E().Step(120);
    EXPECT_FALSE(bp.miss) << c.shot;
    if (!c.shot) {
      // Without enableForce the timer does not even start, so a pass held for any length of time
      // cannot turn into a miss.
      EXPECT_EQ(bp.timer, 0.0f);
    }
  }
}

TEST_F(BallContact, TheCurvingForceActsEveryPhysicsTickUntilAContactAfterHalfASecond) {
  StartBare();
  SceneObject& ball = Ball();
  BallPhysics& bp = BallScript();
  ball.Detach();
  ball.SetPosition({0, 30, 50});
  RigidBody& rb = GetOrAddRigidBody(ball);
  rb.SetUseGravity(false);
  bp.enableForce = true;
  bp.extraForce = {3, 0, 0};
  int64_t s0 = World().StepCount();
  E().Step(10);
  // Each tick adds 3 * 0.02 = 0.06 to the velocity. Ten frames hold about eight ticks, but the
  // exact number depends on where the frames fall, so the world's own step count is used.
  EXPECT_NEAR(rb.Velocity().x, 3.0f * 0.02f * static_cast<float>(World().StepCount() - s0), 1e-4f);

  struct Case {
    int layer;
    float timer;
    bool keeps;
  } cases[] = {{11, 1.0f, true}, {0, 0.4f, true}, {18, 0.5f, true}, {18, 0.6f, false}, {0, 1.5f, false}};
  // A contact clears the force only if the timer is above 0.5 s, so exactly 0.5 still keeps it.
  // Layer 11 never clears it in these rows, even at 1.0. Force and timer are written afresh for
  // each row and no Step runs in between, so nothing but the contact can change them.
  for (auto c : cases) {
    bp.extraForce = {3, 0, 0};
    bp.timer = c.timer;
    World().FireCollisionEnter(BallHull(), *Probe("Post", c.layer));
    EXPECT_EQ(bp.extraForce == Vector3(3, 0, 0), c.keeps) << "layer " << c.layer << " timer " << c.timer;
  }
}

// --- near misses and the praise words ----------------------------------------------------------------

class NearMiss : public Defense {};

TEST_F(NearMiss, OnlyADefendersHeadLeavingDuringAPassCounts) {
  struct Case {
    const char* name;
    const char* part;
    int layer;
    bool passInFlight;
    bool counts;
  } cases[] = {
      {"head, pass in flight", "mixamorig:Head", DEFENDER_LAYER, true, true},
      {"forearm", "mixamorig:LeftForeArm", DEFENDER_LAYER, true, false},
      {"the defender's own box", "Defender", DEFENDER_LAYER, true, false},
      {"head, no pass", "mixamorig:Head", DEFENDER_LAYER, false, false},
      {"spent head", "mixamorig:Head", SPENT_LAYER, true, false},
  };
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartBare();
    if (c.passInFlight) PC().targetHolder = Teammate(2);
    float bar = PC().energyMax;
    World().FireTriggerExit(NearMissVolume(), *Probe(c.part, c.layer));
    EXPECT_EQ(PraiseTexts(), c.counts ? 1 : 0) << c.name;
    // A near miss raises energyMax by one share of the number of enemies, so the amount depends on
    // the level and is not a fixed figure.
    EXPECT_NEAR(PC().energyMax - bar, c.counts ? 1.0f / PC().numberOfEnemies : 0.0f, 1e-6f) << c.name;
    // Entering is no near miss.
    World().FireTriggerEnter(NearMissVolume(), *Probe(c.part, c.layer));
    EXPECT_EQ(PraiseTexts(), c.counts ? 1 : 0) << c.name;
  }
}

TEST_F(NearMiss, TwoNearMissesWithinAQuarterSecondGiveOneTextAndTwoBarSteps) {
  StartBare();
  PC().targetHolder = Teammate(2);
  const float step = 1.0f / PC().numberOfEnemies;
  float bar = PC().energyMax;
  World().FireTriggerExit(NearMissVolume(), *Probe("mixamorig:Head", DEFENDER_LAYER));
  // 10 frames are 0.167 s, inside the quarter second; after 20 frames, 0.333 s have passed since
  // the first text. The third near miss comes only 0.167 s after the second and still gets a text,
  // so a suppressed one does not restart the cool-down. The bar has no cool-down and rises with
  // every near miss.
  E().Step(10);
  World().FireTriggerExit(NearMissVolume(), *Probe("mixamorig:Head", DEFENDER_LAYER));
  EXPECT_EQ(PraiseTexts(), 1);
  EXPECT_NEAR(PC().energyMax - bar, 2 * step, 1e-6f);
  E().Step(10);  // past the cool-down
  World().FireTriggerExit(NearMissVolume(), *Probe("mixamorig:Head", DEFENDER_LAYER));
  EXPECT_EQ(PraiseTexts(), 2);
  EXPECT_NEAR(PC().energyMax - bar, 3 * step, 1e-6f);
}

TEST_F(NearMiss, APraiseWordRisesGrowsAndFadesFacingTheCamera) {
  StartBare();
  PC().targetHolder = Teammate(2);
  Vector3 b = Ball().Position();
  World().FireTriggerExit(NearMissVolume(), *Probe("mixamorig:Head", DEFENDER_LAYER));
  TextLabel& label = *LastPraiseText();
  SceneObject& o = label.Object();
  const auto& words = BallScript().texts;
  EXPECT_NE(std::find(words.begin(), words.end(), label.Text()), words.end()) << label.Text();
  // The first fade-in step already ran.
  EXPECT_NEAR(label.GetColor().a, 5.0f * DT, 1e-4f);
  EXPECT_NEAR(o.Position().y, b.y + 4.0f * DT, 1e-4f);
  EXPECT_LE(std::fabs(o.Position().x - b.x), 1.0f + 1e-4f);
  Vector3 toCamera = (FindMainCamera(E())->Object().Position() - o.Position()).Normalized();
  EXPECT_GT(Vector3::Dot(o.Forward(), toCamera), 0.9999f);
  Vector3 scale0 = label.Rect().LocalScale();

  float peak = label.GetColor().a;
  // Starts at 1 for the step that ran when the text was spawned. The height is measured from the
  // ball and so uses all frames, while scale0 was read after that step, which is why the scale
  // check uses frames - 1.
  int frames = 1;
  for (; frames < 60 && label.GetColor().a > 0.0f; ++frames) {
    E().Step();
    peak = std::max(peak, label.GetColor().a);
  }
  EXPECT_GE(peak, 1.0f);
  // About 0.7 s in all: 0.2 fading in, 0.5 fading out.
  EXPECT_NEAR(frames * DT, 0.7f, 3 * DT);
  EXPECT_NEAR(o.Position().y - b.y, 4.0f * frames * DT, 0.05f);
  ExpectNear(label.Rect().LocalScale() - scale0, Vector3(-1, 1, 1) * ((frames - 1) * DT), 0.02f, "scale");
  EXPECT_EQ(PraiseTexts(), 1);  // the clone stays
}

TEST_F(NearMiss, ThePraiseWordVanishesOnceTheBallIsIntercepted) {
  StartBare();
  PC().targetHolder = Teammate(2);
  World().FireTriggerExit(NearMissVolume(), *Probe("mixamorig:Head", DEFENDER_LAYER));
  TextLabel& label = *LastPraiseText();
  E().Step(3);
  EXPECT_GT(label.GetColor().a, 0.0f);
  World().FireTriggerEnter(BallHull(), *Probe("Defender", DEFENDER_LAYER));
  // 40 frames cover nearly the whole 0.7 s life of a word, so neither a running fade-in nor a
  // fade-out may bring it back after the interception.
  for (int i = 0; i < 40; ++i) {
    E().Step();
    EXPECT_EQ(label.GetColor().a, 0.0f) << i;
  }
}

// --- the layer matrix ----------------------------------------------------------------------------

TEST_F(Defense, SpentBodiesLieOnTheFieldButTouchNeitherTheBallNorTheTeammates) {
  StartBare();
  constexpr int GROUND = 1, TEAMMATE = 7, BALL = 9, NEAR_MISS = 10, SENSE = 13, TEAMMATE_BODY = 16;
  struct Case {
    // Only the matrix is asked here, no bodies are moved. The injected events elsewhere bypass it,
    // so a wrong entry would show up in this table and in the plays below but not in those tests.
    int a, b;
    bool touch;
  } cases[] = {
      {SPENT_LAYER, GROUND, true},
      {SPENT_LAYER, SPENT_LAYER, true},
      {SPENT_LAYER, BALL, false},
      {SPENT_LAYER, NEAR_MISS, false},
      {SPENT_LAYER, TEAMMATE, false},
      {SPENT_LAYER, TEAMMATE_BODY, false},
      {SPENT_LAYER, DEFENDER_LAYER, false},
      {DEFENDER_LAYER, BALL, true},
      {DEFENDER_LAYER, NEAR_MISS, true},
      {DEFENDER_LAYER, TEAMMATE, true},
      {DEFENDER_LAYER, GROUND, true},
      {DEFENDER_LAYER, DEFENDER_LAYER, false},
      {WAKE_LAYER, SENSE, true},
      {WAKE_LAYER, DEFENDER_LAYER, false},
  };
  for (auto c : cases) EXPECT_EQ(World().LayersCollide(c.a, c.b), c.touch) << c.a << " / " << c.b;
}

// --- whole plays through the real physics --------------------------------------------------------------

class Play : public Defense {
 protected:
  // Starts the play with a pass from the carrier to teammate `to`; the offense does not advance.
  void PassTo(int to) {
    TapOn(*Teammate(1));
    // Each tap gets a frame of its own: the first starts the play, the second is taken as the
    // pass. The speed is set to zero after the start, so that the receiver and the path computed
    // from his hand stay where they are.
    E().Step();
    PC().curSpeed = 0;
    TapOn(*Teammate(to));
    E().Step();
    ASSERT_TRUE(PC().ballFlying);
  }
};

TEST_F(Play, APassIntoADefenderIsInterceptedAndPossessionIsLost) {
  StartBare();
  PassTo(5);
  // A sleeping defender right in the ball's way, while the ball is still low.
  Vector3 p = Ball().Position();
  Vector3 v = PC().HandPoint(*Teammate(5)) - p;
  // 1.5 units along the ground line from the ball to the receiver's hand. PlaceDefender runs a
  // Step before he is moved here, so the ball has flown on for one frame by the time he stands in
  // its way.
  Vector3 at = p + Vector3(v.x, 0, v.z).Normalized() * 1.5f;
  Handle<AIController> ai = PlaceDefender(Type::Static, {at.x, 0, at.z}, false);
  ASSERT_TRUE(E().RunUntil([&] { return LevelManager::gameState != LevelManager::GAME_STATE_PLAYING; }, 60));
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_LOST);
  EXPECT_TRUE(BallScript().isFree);
  EXPECT_FALSE(PC().ball);
  // The play is decided at once, but the panel fades in, so its text is checked when it is fully
  // visible.
  ASSERT_TRUE(E().RunUntil([&] { return LM().lost->Alpha() >= 1.0f; }, 120));
  EXPECT_EQ(LM().posessionLose->Text(), "POSSESSION LOST");
  // The defenders go idle once the offense has lost the ball.
  EXPECT_EQ(ai->act, Action::Idle);
}

TEST_F(Play, ALeapingDefendersHeadPassingTheBallIsANearMiss) {
  StartBare();
  const float n = static_cast<float>(PC().numberOfEnemies);
  PassTo(5);
  // Read after the pass has started, so that the difference at the end holds the near miss alone.
  float bar = PC().energyMax;
  // A metre beside the path near its end, where the ball comes down to head height; he leaps as
  // the ball comes by.
  Vector3 p = Ball().Position();
  Vector3 v = PC().HandPoint(*Teammate(5)) - p;
  v.y = 0;
  Vector3 along = v.Normalized();
  // Four fifths of the way along the pass and one unit to the side: close enough for his head to
  // cross the near-miss volume, far enough for the ball's hull to miss him.
  Vector3 at = p + along * (0.8f * v.Magnitude()) + Vector3::Cross(Vector3::Up(), along) * 1.0f;
  at.y = 0;
  Handle<AIController> ai = PlaceDefender(Type::Static, at, false);
  // He is asleep, so he does not choose the moment himself; the leap is called once the ball is
  // within 4 units on the ground. A different moment or offset may turn the near miss into an
  // interception or into nothing.
  ASSERT_TRUE(E().RunUntil([&] { return Horizontal(Ball().Position() - at) < 4.0f; }, 60));
  ai->ChangeAnimState(Action::Jump);
  // Stops at the first text or at the end of the pass, so a leap that misses the volume fails at
  // the next check instead of waiting for the frame limit.
  ASSERT_TRUE(E().RunUntil([&] { return PraiseTexts() > 0 || !PC().ballFlying; }, 60));
  EXPECT_EQ(PraiseTexts(), 1);
  EXPECT_FALSE(BallScript().isFree);
  EXPECT_NEAR(PC().energyMax - bar, 1.0f / n, 1e-5f);
  // The pass goes on to the receiver.
  ASSERT_TRUE(E().RunUntil([&] { return !PC().ballFlying; }, 60));
  EXPECT_EQ(PC().curHolder.Get(), Teammate(5));
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_PLAYING);
}

}  // namespace
}  // namespace gametest
