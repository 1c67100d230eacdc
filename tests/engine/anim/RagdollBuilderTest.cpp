/*
 * Builds ragdolls from bone tables and checks them part by part and in motion.
 * RagdollBuilder::Build turns a table and a height into RagdollParts, whose lists of bones,
 * bodies, colliders and joints share the table's row index, and the tests use that index to
 * compare a part with its row. The small Limb table covers the collider and joint kinds compared
 * here; HumanRig's table is the full figure. The later tests switch parts between kinematic and
 * dynamic, step the PhysicsWorld, and check which bodies move and which are in the world at all.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/anim/BoneTable.h"
#include "engine/anim/HumanRig.h"
#include "engine/anim/RagdollBuilder.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// A hanging limb of three bones, one of each collider kind and of each joint kind, its lengths
// given for a figure 2 units tall whose root stands 1 unit high.
BoneTable Limb() {
  // clang-format off
  return BoneTable(
      {
          {"Root", 0, {0, 0, 0}, {0, -0.2f, 0}, {ColliderKind::Box, {0, -0.1f, 0}, {0.3f, 0.2f, 0.3f}}, 4.0f, {}},
          {"Upper", 0, {0, -0.2f, 0}, {0, -0.5f, 0}, {ColliderKind::Capsule, {0, -0.25f, 0}, {0.08f, 0.5f, 0}}, 2.0f,
           {JointKind::Hinge, {1, 0, 0}, -90, 10, 0}},
          {"Lower", 1, {0, -0.5f, 0}, {0, -0.2f, 0}, {ColliderKind::Sphere, {0, -0.1f, 0}, {0.1f, 0, 0}}, 1.0f,
           {JointKind::ConeTwist, {0, -1, 0}, 40, 30, 20}},
      },
      2.0f, 1.0f);
  // clang-format on
}

// PhysicsWorld is added in the constructor, so it is there before a test builds its first bodies.
struct RagdollTest : ::testing::Test {
  // 0.02 s frames: one physics step per frame.
  Engine e{[] {
    EngineConfig c;
    c.fixedDt = 0.02;
    return c;
  }()};
  RagdollTest() {
    e.GetLog().SetCapture(true);
    e.AddModule(std::make_unique<PhysicsWorld>(e));
  }
};

// The collider's size in the form of BoneShape::size.
Vector3 ShapeSize(const Collider& c) {
  // A sphere fills only x, with its radius; a capsule puts its radius in x and its height in y.
  // The unused components are 0, as they are in Limb's rows, so the two vectors can be compared
  // directly.
  switch (c.Kind()) {
    case ColliderKind::Box: return static_cast<const BoxCollider&>(c).Size();
    case ColliderKind::Sphere: return {static_cast<const SphereCollider&>(c).Radius(), 0, 0};
    case ColliderKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      return {capsule.Radius(), capsule.Height(), 0};
    }
    // A convex mesh has no size in this form and gives the zero vector.
    case ColliderKind::ConvexMesh: break;
  }
  return {};
}

}  // namespace

TEST_F(RagdollTest, EveryRowBecomesABoneWithItsColliderBodyAndJoint) {
  const BoneTable limb = Limb();
  struct Case {
    const char* what;
    const BoneTable& table;
    float height;
  };
  const Case cases[] = {{"limb", limb, 2.0f},
                        {"limb, half size", limb, 1.0f},
                        {"human", HumanRig::Table(), HumanRig::DEFAULT_HEIGHT},
                        {"tall human", HumanRig::Table(), 2.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lengths scale by k and mass by k cubed, as volume does at a fixed density. For the limb at
    // height 1, k = 1 / 2 = 0.5: Upper's offset of -0.2 becomes -0.1, its capsule gets radius 0.04
    // and height 0.25, and its mass is 2 * 0.125 = 0.25.
    const float k = c.height / c.table.ReferenceHeight();
    SceneObject* root = e.CreateObject("Figure");
    RagdollOptions options;
    // The layer has to reach each bone object and the friction each collider's material; both are
    // checked row by row below.
    options.layer = 7;
    options.friction = 0.4f;
    RagdollParts parts = RagdollBuilder::Build(*root, c.table, c.height, options);

    ASSERT_EQ(parts.bones.size(), static_cast<size_t>(c.table.Count()));
    for (int i = 0; i < c.table.Count(); ++i) {
      const BoneRow& row = c.table.Row(i);
      SCOPED_TRACE(row.name);
      SceneObject* bone = parts.bones[i].Get();
      ASSERT_NE(bone, nullptr);
      EXPECT_EQ(bone->Name(), row.name);
      // Limb's row 0 gives its own index as parent, so the first bone cannot be looked up like the
      // others: it hangs from the figure object passed to Build.
      EXPECT_EQ(bone->Parent(), i == 0 ? root : parts.bones[row.parent].Get());
      EXPECT_EQ(bone->LocalPosition(), row.offset * k);
      EXPECT_EQ(bone->Layer(), 7);

      RigidBody* body = parts.bodies[i].Get();
      ASSERT_EQ(body, bone->GetComponent<RigidBody>());
      EXPECT_TRUE(body->IsKinematic());
      EXPECT_NEAR(body->Mass(), row.mass * k * k * k, 1e-5f);

      ASSERT_EQ(bone->GetComponents<Collider>().size(), 1u);
      Collider* collider = parts.colliders[i].Get();
      ASSERT_EQ(collider, bone->GetComponent<Collider>());
      EXPECT_EQ(collider->Kind(), row.shape.kind);
      EXPECT_FALSE(collider->IsTrigger());
      EXPECT_EQ(collider->Center(), row.shape.center * k);
      EXPECT_LT(Vector3::Distance(ShapeSize(*collider), row.shape.size * k), 1e-6f);
      EXPECT_FLOAT_EQ(collider->Material().friction, 0.4f);

      Joint* joint = parts.joints[i].Get();
      // The first bone has no parent bone to be joined to, yet the list keeps a null entry for it,
      // so that index i means the same row in each list.
      if (i == 0) {
        EXPECT_EQ(joint, nullptr);
        continue;
      }
      ASSERT_NE(joint, nullptr);
      EXPECT_EQ(joint->Kind(), row.joint.kind);
      // The axis and the limits below are compared without k: directions and angles do not change
      // with the figure's height.
      EXPECT_EQ(joint->Axis(), row.joint.axis);
      EXPECT_EQ(joint->ConnectedBody(), parts.bodies[row.parent].Get());
      // The joint's a, b and c change meaning with its kind. Upper's -90 and 10 are the lowest and
      // highest angle of a hinge; Lower's 40, 30 and 20 are the two swings and the twist of a cone
      // twist joint.
      if (row.joint.kind == JointKind::Hinge) {
        auto* hinge = static_cast<HingeJoint*>(joint);
        EXPECT_TRUE(hinge->UseLimits());
        EXPECT_EQ(hinge->MinAngle(), row.joint.a);
        EXPECT_EQ(hinge->MaxAngle(), row.joint.b);
      } else {
        auto* cone = static_cast<ConeTwistJoint*>(joint);
        EXPECT_EQ(cone->Swing1Limit(), row.joint.a);
        EXPECT_EQ(cone->Swing2Limit(), row.joint.b);
        EXPECT_EQ(cone->TwistLimit(), row.joint.c);
      }
    }
    // The next case builds its figure at the same place, so this one is removed first and the two
    // never share the world.
    e.Destroy(root);
    e.Step();
  }
  EXPECT_TRUE(e.GetLog().CapturedTexts(LogType::Error).empty());
}

TEST_F(RagdollTest, WithoutBodiesOnlyTheBonesAreMade) {
  SceneObject* root = e.CreateObject("Figure");
  RagdollOptions options;
  // One switch for three things: without bodies, the colliders and joints are left out too.
  options.bodies = false;
  RagdollParts parts = RagdollBuilder::Build(*root, HumanRig::Table(), HumanRig::DEFAULT_HEIGHT, options);
  ASSERT_EQ(parts.bones.size(), static_cast<size_t>(HumanRig::BONE_COUNT));
  EXPECT_EQ(root->GetComponentsInHierarchy<RigidBody>().size(), 0u);
  EXPECT_EQ(root->GetComponentsInHierarchy<Collider>().size(), 0u);
  EXPECT_EQ(root->GetComponentsInHierarchy<Joint>().size(), 0u);
  for (size_t i = 0; i < parts.bones.size(); ++i) {
    EXPECT_NE(parts.bones[i].Get(), nullptr);
    // The list still has an entry for each bone, holding null, so it can be indexed like the bones
    // but must be checked before use.
    EXPECT_EQ(parts.bodies[i].Get(), nullptr);
  }
}

TEST_F(RagdollTest, KinematicBodiesHoldTheirPlaceAndDynamicOnesFallJoined) {
  SceneObject* root = e.CreateObject("Limb");
  root->SetPosition({0, 3, 0});
  RagdollParts parts = RagdollBuilder::Build(*root, Limb(), 2.0f);
  // At height 2 the scale is 1, so Lower starts at 3 - 0.2 - 0.5 = 2.3 units up.
  const Vector3 start = parts.bones[2]->Position();
  // 25 steps of 0.02 s are half a second, long enough for a body under gravity to drop visibly.
  e.Step(25);
  EXPECT_EQ(parts.bones[2]->Position(), start) << "kinematic: gravity does not move it";

  parts.SetDynamic(true);
  for (const auto& b : parts.bodies) EXPECT_FALSE(b->IsKinematic());
  e.Step(25);  // half a second of free fall: about 1.2 units down
  // The bound is well short of the expected fall, which leaves room for the solver: from 2.3,
  // Lower must end below 1.5.
  EXPECT_LT(parts.bones[2]->Position().y, start.y - 0.8f);
  // The first bone's null entry is skipped. A joint's two anchors are one point as seen from each
  // of its bodies, so the distance between them tells how far the joint has come apart.
  for (const auto& j : parts.joints)
    if (j) {
      EXPECT_LT(Vector3::Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0.03f) << j->Object().Name();
    }

  parts.SetDynamic(false);
  for (const auto& b : parts.bodies) EXPECT_TRUE(b->IsKinematic());
}

TEST_F(RagdollTest, KinematicBonesWithoutAnActiveColliderStayOutOfTheWorldUntilNeeded) {
  auto* physics = e.Module<PhysicsWorld>();
  SceneObject* root = e.CreateObject("Limb");
  root->SetPosition({0, 3, 0});
  RagdollParts parts = RagdollBuilder::Build(*root, Limb(), 2.0f);
  // Root, upper, lower: how many bodies and joints are in the world after each change.
  struct Case {
    const char* what;
    std::function<void()> change;
    bool inWorld[3];
    int joints;
  };
  // The rows run in order on one limb, and each starts from what the earlier ones left: "animated
  // again" finds the colliders still off from the row above, so nothing stays in the world. A
  // joint is counted where both of its bodies are in: with Upper and Lower in and Root out, that
  // makes 1 of 2.
  const Case cases[] = {
      {"animated with its colliders on", [] {}, {true, true, true}, 2},
      {"colliders off: nothing to touch or hold",
       [&] {
         for (const auto& c : parts.colliders) c->SetEnabled(false);
       },
       {false, false, false},
       0},
      {"one collider back on", [&] { parts.colliders[1]->SetEnabled(true); }, {false, true, false}, 0},
      {"the lower bone goes limp: its parent holds it",
       [&] { parts.bodies[2]->SetKinematic(false); },
       {false, true, true},
       1},
      {"the root goes limp too: the upper bone holds it",
       [&] { parts.bodies[0]->SetKinematic(false); },
       {true, true, true},
       2},
      {"limp all over, colliders off",
       [&] {
         parts.SetDynamic(true);
         // Unlike kinematic bodies, dynamic ones must stay in the world without colliders, or
         // gravity and the joints would no longer move them.
         for (const auto& c : parts.colliders) c->SetEnabled(false);
       },
       {true, true, true},
       2},
      {"animated again", [&] { parts.SetDynamic(false); }, {false, false, false}, 0},
  };
  for (const Case& c : cases) {
    c.change();
    // The counts are read after a step, when the world has had its chance to add or drop bodies.
    e.Step();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(parts.bodies[i]->InWorld(), c.inWorld[i]) << c.what << ", body " << i;
    // This counts the joints of the whole world, so the second skeleton is built after the loop;
    // earlier, its joints would be counted too.
    EXPECT_EQ(physics->JointsInWorld(), c.joints) << c.what;
  }

  // A skeleton out of the world from its first step still measures its limits from the rest
  // pose: bent by the animation, it goes limp bent, not straight.
  SceneObject* other = e.CreateObject("Other");
  // Three units to the side, clear of the first limb, so the two cannot touch.
  other->SetPosition({3, 3, 0});
  RagdollParts bent = RagdollBuilder::Build(*other, Limb(), 2.0f);
  // Switched off before the first step, so the bodies are not in the world while the limb is still
  // straight.
  for (const auto& col : bent.colliders) col->SetEnabled(false);
  e.Step();
  // The turn is about x, which is Upper's hinge axis, so the whole bend shows as the joint's
  // angle.
  bent.bones[1]->SetLocalRotation(Quaternion::Euler(-35, 0, 0));
  e.Step();
  EXPECT_FALSE(bent.bodies[1]->InWorld());
  for (const auto& col : bent.colliders) col->SetEnabled(true);
  bent.SetDynamic(true);
  e.Step();
  // If the rest pose were taken when the bodies enter the world, the bent limb would count as
  // straight and the angle would be near 0. fabs leaves the sign open, and the 3 degrees allow for
  // the movement of one step.
  EXPECT_NEAR(std::fabs(static_cast<HingeJoint*>(bent.joints[1].Get())->Angle()), 35.0f, 3.0f);
}
