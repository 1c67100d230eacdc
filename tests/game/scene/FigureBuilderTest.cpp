/*
 * Builds figures of several kinds in an engine that has only physics and animation modules, then
 * checks what was built and how it behaves. The fixture supplies the engine and a ground slab;
 * each test builds figures on fresh root objects and works through the parts handle the builder
 * returns. An animated figure has kinematic bodies posed by its controller, and switching on the
 * ragdoll hands the same bodies over to physics. The ragdoll test depends on that order: animate,
 * let go, launch, then watch the bodies until they rest.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/scene/FigureBuilder.h"

using namespace engine;
using namespace game;

namespace {

struct FigureTest : ::testing::Test {
  // 0.02 s frames: one physics step per frame.
  Engine e{[] {
    EngineConfig c;
    // Step counts below rest on this value: 40 steps are 0.8 s, 100 are 2 s and 300 are 6 s.
    c.fixedDt = 0.02;
    c.assetDir = GD_DEFAULT_ASSET_DIR;
    return c;
  }()};
  PhysicsWorld* physics = nullptr;
  FigureTest() {
    // Turned on before the modules are added, so that whatever they log while starting is also in
    // the lists a test expects to be empty.
    e.GetLog().SetCapture(true);
    physics = e.AddModule(std::make_unique<PhysicsWorld>(e));
    e.AddModule(std::make_unique<AnimationSystem>(e));
    SceneObject* ground = e.CreateObject("Ground");
    // A slab 1 unit high centred at -0.5 has its top at y = 0, the level from which the tests
    // measure heights and sinking.
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  }
  bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
};

}  // namespace

TEST_F(FigureTest, FiguresHaveTheBodyModelTheGameLooksFor) {
  struct Case {
    FigureKind kind;
    const char* model;
    const char* controllerObject;
    int layer;
  };
  // Defender and goalkeeper share the model name "Enemy", but the goalkeeper's controller sits on
  // an object called "Keeper", so model and controller must be looked up separately.
  const Case cases[] = {{FigureKind::Teammate, "Man", "Man", 0},
                        {FigureKind::Defender, "Enemy", "Enemy", 12},
                        {FigureKind::Goalkeeper, "Enemy", "Keeper", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controllerObject);
    SceneObject* root = e.CreateObject("Player");
    FigureOptions o = FigureBuilder::OptionsFor(c.kind);
    o.layer = c.layer;
    FigureParts parts = FigureBuilder::Build(*root, o);

    // The body model is a direct child found by name; the controller is the first in the hierarchy.
    ASSERT_EQ(root->FindChild(c.model), parts.model.Get());
    AnimationController* first = root->GetComponentInHierarchy<AnimationController>();
    ASSERT_EQ(first, parts.controller.Get());
    EXPECT_EQ(first->Object().Name(), c.controllerObject);
    EXPECT_TRUE(first->HasTrigger("Idle"));
    EXPECT_TRUE(first->HasTrigger("Run"));
    // Only the teammate can throw, and only he has the second layer.
    EXPECT_EQ(first->HasTrigger("ThrowNew"), c.kind == FigureKind::Teammate);
    EXPECT_EQ(first->LayerCount(), c.kind == FigureKind::Teammate ? 2 : 1);

    // Every bone is a kinematic body with one solid collider on the figure's layer.
    std::vector<RigidBody*> bodies = parts.model->GetComponentsInHierarchy<RigidBody>();
    ASSERT_EQ(bodies.size(), static_cast<size_t>(HumanRig::BONE_COUNT));
    int forearms = 0, heads = 0, spine2 = 0;
    for (RigidBody* b : bodies) {
      const std::string& name = b->Object().Name();
      EXPECT_TRUE(b->IsKinematic()) << name;
      EXPECT_EQ(b->Object().Layer(), c.layer) << name;
      // Exactly one collider is asserted here because the next line dereferences it.
      ASSERT_EQ(b->Object().GetComponents<Collider>().size(), 1u) << name;
      EXPECT_FALSE(b->Object().GetComponent<Collider>()->IsTrigger()) << name;
      // Each match adds 0 or 1, so a left and a right forearm make the expected 2.
      forearms += Contains(name, "ForeArm");
      heads += Contains(name, "Head");
      spine2 += name == "mixamorig:Spine2";
    }
    EXPECT_EQ(forearms, 2);
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(spine2, 1);
    EXPECT_EQ(parts.model->Layer(), c.layer);
    EXPECT_EQ(parts.ThrowingHand()->Name(), "mixamorig:RightHand");

    // Joints tie every bone but the hips to its parent's body.
    for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
      // Bone values double as indices from 0 to BONE_COUNT - 1, so one counter reaches both the
      // bone and its slot in the joint array.
      auto b = static_cast<HumanBone>(i);
      Joint* j = parts.joints[i].Get();
      // The hips are the root of the skeleton: with no parent body to hang from, their slot must
      // stay null.
      if (b == HumanBone::Hips) {
        EXPECT_EQ(j, nullptr);
        continue;
      }
      ASSERT_NE(j, nullptr) << HumanRig::Name(b);
      EXPECT_EQ(j->ConnectedBody(), parts.Body(HumanRig::Parent(b))) << HumanRig::Name(b);
    }

    // The look hangs under the bones and carries no physics.
    std::vector<MeshRenderer*> meshes = parts.model->GetComponentsInHierarchy<MeshRenderer>();
    EXPECT_GT(meshes.size(), 20u);
    for (MeshRenderer* m : meshes) {
      EXPECT_TRUE(Contains(m->Object().Name(), "Look.")) << m->Object().Name();
      EXPECT_FALSE(Contains(m->Object().Name(), "Head")) << m->Object().Name();
      EXPECT_EQ(m->Object().GetComponent<Collider>(), nullptr);
    }
  }
  // All three figures are still in the scene, so this one frame runs each of them before the log
  // is checked.
  e.Step();
  EXPECT_TRUE(e.GetLog().CapturedTexts(LogType::Error).empty());
  EXPECT_TRUE(e.GetLog().CapturedTexts(LogType::Warning).empty());
}

TEST_F(FigureTest, KitsColourEachFigureOnItsOwn) {
  FigureParts a = FigureBuilder::Build(*e.CreateObject("A"), FigureKind::Teammate);
  FigureParts b = FigureBuilder::Build(*e.CreateObject("B"), FigureKind::Defender);
  auto chest = [](const FigureParts& p) {
    return p.Bone(HumanBone::Spine2)->FindChild("Look.Chest")->GetComponent<MeshRenderer>();
  };
  EXPECT_EQ(chest(a)->CurrentMaterial().GetColor(), FigureLook::For(FigureKind::Teammate).jersey);
  EXPECT_EQ(chest(b)->CurrentMaterial().GetColor(), FigureLook::For(FigureKind::Defender).jersey);
  EXPECT_NE(FigureLook::For(FigureKind::Teammate).jersey, FigureLook::For(FigureKind::Defender).jersey);
  EXPECT_NE(FigureLook::For(FigureKind::Goalkeeper).jersey, FigureLook::For(FigureKind::Defender).jersey);
  // Separate material objects matter as well as different colours: with a shared one, recolouring
  // one figure would recolour the other.
  EXPECT_NE(chest(a)->SharedMaterial(), chest(b)->SharedMaterial());
}

TEST_F(FigureTest, AnAnimatedFigureHoldsItsPoseAgainstGravity) {
  SceneObject* root = e.CreateObject("Runner");
  FigureParts parts = FigureBuilder::Build(*root, FigureKind::Defender);
  parts.controller->SetTrigger("Run");
  // Two seconds is ample time for an unsupported figure to drop to the ground, so hips still at
  // standing height show that the bodies are being held.
  e.Step(100);
  Vector3 hips = parts.Bone(HumanBone::Hips)->Position();
  EXPECT_NEAR(hips.y, HumanRig::HipHeight(), 0.1f);
  // The run cycle plays on the spot; moving the figure forward is not the controller's work here.
  EXPECT_NEAR(hips.x, 0.0f, 0.01f);
  EXPECT_NEAR(hips.z, 0.0f, 0.01f);
  EXPECT_EQ(parts.controller->CurrentState(), "Run");
}

TEST_F(FigureTest, ARagdollWithAVelocityChangeFallsAndSettlesOnTheGround) {
  struct Case {
    const char* what;
    FigureKind kind;
    const char* state;  // animation playing when it goes limp
    Vector3 launch;     // velocity change of every body
  };
  const Case cases[] = {
      {"leap forward", FigureKind::Defender, "Run", {0, 2.5f, 6}},
      {"knocked back", FigureKind::Teammate, "Run", {0, 0.5f, -3}},
      {"toppled sideways", FigureKind::Goalkeeper, "Idle", {2, 0, 0}},
      {"just let go", FigureKind::Teammate, "Idle", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* root = e.CreateObject("Player");
    root->SetPosition({0, 0, 0});
    FigureParts parts = FigureBuilder::Build(*root, c.kind);
    parts.controller->SetTrigger(c.state);
    // Lets the animation get well into its state, so the figure goes limp from a pose in motion
    // and not from the rest pose.
    e.Step(40);
    const float headStanding = parts.Bone(HumanBone::Head)->Position().y;
    const Vector3 hipsStart = parts.Bone(HumanBone::Hips)->Position();

    // Must come before the launch, because the bodies are kinematic while the figure is animated.
    FigureBuilder::SetRagdoll(parts, true);
    for (const auto& h : parts.bodies) h->AddForce(c.launch, ForceMode::VelocityChange);
    // The starting values lose to the first real sample: any bone is below 1e9 and any gap is at
    // least 0.
    float lowest = 1e9f, widestGap = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {  // 6 s
      e.Step();
      for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
        lowest = std::min(lowest, parts.bones[i]->Position().y);
        // The gap is the distance between the two points a joint should hold together; the hips
        // have no joint and are skipped.
        if (Joint* j = parts.joints[i].Get())
          widestGap = std::max(widestGap, Vector3::Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
      }
    }
    // Down: the head lies near the ground, far below its standing height.
    EXPECT_LT(parts.Bone(HumanBone::Head)->Position().y, 0.45f);
    EXPECT_GT(headStanding, 1.35f);
    // Settled: nothing moves any more.
    for (const auto& h : parts.bodies) {
      EXPECT_LT(h->Velocity().Magnitude(), 0.1f) << h->Object().Name();
      EXPECT_LT(h->AngularVelocity().Magnitude(), 0.5f) << h->Object().Name();
    }
    // On the ground, not in it. The joints give a little under the impact (the solver's
    // iterations are finite) but never tear, and close up again at rest.
    EXPECT_GT(lowest, -0.05f);
    EXPECT_LT(widestGap, 0.15f);
    for (const auto& j : parts.joints)
      if (j) {
        EXPECT_LT(Vector3::Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0.03f)
            << j->Object().Name();
      }
    // Where the launch sent it.
    Vector3 travel = parts.Bone(HumanBone::Hips)->Position() - hipsStart;
    // Direction is checked only along an axis with a launch above 1 in size, so the figure that is
    // just let go may fall any way it likes.
    if (c.launch.z > 1.0f) {
      EXPECT_GT(travel.z, 1.0f);
    }
    if (c.launch.z < -1.0f) {
      EXPECT_LT(travel.z, -0.5f);
    }
    if (c.launch.x > 1.0f) {
      EXPECT_GT(travel.x, 0.3f);
    }
    // Bent like a person: knees and elbows within their range.
    for (HumanBone b : {HumanBone::LeftLeg, HumanBone::RightLeg}) {
      // The cast is unchecked and holds only while the builder gives knees and elbows hinge
      // joints.
      float a = static_cast<HingeJoint*>(parts.joints[BoneIndex(b)].Get())->Angle();
      EXPECT_GT(a, -10.0f) << HumanRig::Name(b);
      EXPECT_LT(a, 150.0f) << HumanRig::Name(b);
    }
    for (HumanBone b : {HumanBone::LeftForeArm, HumanBone::RightForeArm}) {
      float a = static_cast<HingeJoint*>(parts.joints[BoneIndex(b)].Get())->Angle();
      // Elbows bend towards negative angles and knees towards positive ones, hence the mirrored
      // limits.
      EXPECT_GT(a, -155.0f) << HumanRig::Name(b);
      EXPECT_LT(a, 10.0f) << HumanRig::Name(b);
    }
    // The controller stayed off: nothing snapped the bones back.
    EXPECT_FALSE(parts.controller->Enabled());
    // The next case builds its figure at the same spot, where this one would otherwise lie in the
    // way.
    e.Destroy(root);
    e.Step();
  }
}
