// The step passes over records that have nothing to do (colliders switched off, figures parked
// out of the world, joints waiting for their parked body) until a change reaches them. Each case
// lets everything settle into that state first, then makes one change and checks that the next
// step takes it up.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

#include "PhysicsFixture.h"
#include "PhysicsTestScenes.h"

namespace physics_test {
namespace {

using namespace engine;

// A standing figure of kinematic bones with their colliders switched off, as an animated
// defender is before it goes limp: no body in the world, every joint placed but not built.
// Besides it, a sphere and a body without colliders on objects switched off.
struct Scene {
  Engine& engine;
  Figure figure;
  SphereCollider* sphere = nullptr;
  RigidBody* loose = nullptr;

  explicit Scene(Engine& e) : engine(e), figure(BuildFigure(e, {0, 0, 0}, true)) {
    for (SceneObject* bone : figure.bones) bone->GetComponent<CapsuleCollider>()->SetEnabled(false);
    SceneObject* ball = e.CreateObject("Ball");
    ball->SetPosition({3, 1, 0});
    sphere = ball->AddComponent<SphereCollider>();
    ball->SetActive(false);
    SceneObject* crate = e.CreateObject("Crate");
    crate->SetPosition({-3, 1, 0});
    loose = crate->AddComponent<RigidBody>();
    crate->SetActive(false);
  }
  int JointsOn(const RigidBody* body) const {
    int n = 0;
    for (const Joint* j : figure.joints)
      if (j->InWorld() && (j->Object().GetComponent<RigidBody>() == body || j->ConnectedBody() == body)) ++n;
    return n;
  }
};

struct NoticeCase {
  std::string name;
  std::function<void(Scene&)> change;
  std::function<void(const Scene&, const PhysicsWorld&)> expect;
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

constexpr int ARM = 3;  // UpperArmL: a parent (Spine) and a child (LowerArmL)
constexpr int SPINE = 1;
constexpr int FOREARM = 4;

class ChangeNoticeTest : public PhysicsFixture, public ::testing::WithParamInterface<NoticeCase> {};
class TriggerNoticeTest : public PhysicsFixture {};

TEST_P(ChangeNoticeTest, AChangeToAnIdleRecordIsTakenUpAtTheNextStep) {
  Scene scene(engine);
  for (int i = 0; i < 3; ++i) engine.Step();
  ASSERT_EQ(world->BodiesInWorld(), 0);
  ASSERT_EQ(world->CollidersInWorld(), 0);
  ASSERT_EQ(world->JointsInWorld(), 0);

  GetParam().change(scene);
  engine.Step();
  GetParam().expect(scene, *world);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, ChangeNoticeTest,
    ::testing::Values(
        NoticeCase{"EnablingABonesColliderBringsItsBodyIn",
                   [](Scene& s) { s.figure.bones[ARM]->GetComponent<CapsuleCollider>()->SetEnabled(true); },
                   [](const Scene& s, const PhysicsWorld& w) {
                     EXPECT_TRUE(s.figure.bodies[ARM]->InWorld());
                     EXPECT_EQ(w.CollidersInWorld(), 1);
                   }},
        NoticeCase{"ABoneTurnedDynamicJoinsWithTheKinematicBonesItHangsOnAndTheirJoints",
                   [](Scene& s) { s.figure.bodies[ARM]->SetKinematic(false); },
                   [](const Scene& s, const PhysicsWorld& w) {
                     EXPECT_TRUE(s.figure.bodies[ARM]->InWorld());
                     EXPECT_TRUE(s.figure.bodies[SPINE]->InWorld());
                     EXPECT_TRUE(s.figure.bodies[FOREARM]->InWorld());
                     EXPECT_EQ(w.BodiesInWorld(), 3);
                     EXPECT_EQ(s.JointsOn(s.figure.bodies[ARM]), 2);
                     EXPECT_EQ(w.JointsInWorld(), 2);
                   }},
        NoticeCase{"AWholeFigureTurnedDynamicBuildsEveryJoint",
                   [](Scene& s) {
                     for (RigidBody* b : s.figure.bodies) b->SetKinematic(false);
                   },
                   [](const Scene& s, const PhysicsWorld& w) {
                     EXPECT_EQ(w.BodiesInWorld(), static_cast<int>(s.figure.bodies.size()));
                     EXPECT_EQ(w.JointsInWorld(), static_cast<int>(s.figure.joints.size()));
                   }},
        NoticeCase{"ActivatingAColliderObjectBringsTheColliderIn",
                   [](Scene& s) { s.sphere->Object().SetActive(true); },
                   [](const Scene& s, const PhysicsWorld& w) {
                     EXPECT_TRUE(s.sphere->InWorld());
                     EXPECT_EQ(w.CollidersInWorld(), 1);
                   }},
        NoticeCase{"ActivatingABodyWithoutCollidersBringsItIn",
                   [](Scene& s) { s.loose->Object().SetActive(true); },
                   [](const Scene& s, const PhysicsWorld& w) {
                     EXPECT_TRUE(s.loose->InWorld());
                     EXPECT_EQ(w.BodiesInWorld(), 1);
                   }},
        NoticeCase{
            "DestroyingABonesBodyLeavesItsJointHoldingNothing",
            [](Scene& s) { s.engine.Destroy(s.figure.bodies[FOREARM]); },
            [](const Scene& s, const PhysicsWorld&) {
              EXPECT_EQ(
                  s.engine.GetLog().CapturedTexts(LogType::Warning),
                  std::vector<std::string>{
                      "Physics: joint on \"LowerArmL\" has no rigid body on its object; it holds nothing"});
            }},
        NoticeCase{"ReparentingASphereUnderABoneMakesItPartOfThatBody",
                   [](Scene& s) {
                     s.sphere->Object().SetActive(true);
                     s.sphere->Object().SetParent(s.figure.bones[ARM]);
                   },
                   [](const Scene& s, const PhysicsWorld& w) {
                     EXPECT_EQ(s.sphere->AttachedRigidBody(), s.figure.bodies[ARM]);
                     EXPECT_TRUE(s.figure.bodies[ARM]->InWorld());
                     EXPECT_EQ(w.BodiesInWorld(), 1);
                   }}),
    [](const ::testing::TestParamInfo<NoticeCase>& c) { return c.param.name; });

// Debug builds also check, after every step, that each record passed over would have done nothing.
TEST_F(TriggerNoticeTest, ATriggerSwitchedWhileOffIsATriggerWhenSwitchedOn) {
  Scene scene(engine);
  auto* cap = scene.figure.bones[ARM]->GetComponent<CapsuleCollider>();
  engine.Step();
  cap->SetTrigger(true);
  engine.Step();
  cap->SetEnabled(true);
  engine.Step();
  // A trigger is not part of its body's shape: the kinematic bone stays parked.
  EXPECT_TRUE(cap->InWorld());
  EXPECT_FALSE(scene.figure.bodies[ARM]->InWorld());
  cap->SetTrigger(false);
  engine.Step();
  EXPECT_TRUE(scene.figure.bodies[ARM]->InWorld());
}

}  // namespace
}  // namespace physics_test
