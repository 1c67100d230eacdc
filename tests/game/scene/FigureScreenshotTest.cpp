// Renders the figures offscreen (no display needed) in three moments of play, writes the frames
// as PNG files beside the test binary (screenshots/), and checks that the kit colours are where
// the camera puts the bodies.

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/scene/FigureBuilder.h"
#include "game/scene/FootballMesh.h"

using namespace engine;
using namespace game;

namespace {

// Used for both the platform's frame and the engine's screen size. They must agree, or a projected
// world point would land on the wrong pixel.
constexpr int WIDTH = 480;
constexpr int HEIGHT = 640;

struct Rgb {
  int r, g, b;
};

// Sets up a small field, a light and a camera for each test, which then adds its figures, steers
// them through a callback run before every frame, captures the last frame and reads pixels back
// from it. Drawing goes through an offscreen context, and where none can be made the tests are
// skipped, not failed.
class FigureShots : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capturing starts before the platform is opened, so the reason for a failure can be quoted in
    // the skip message.
    engine.GetLog().SetCapture(true);
    // Opened before the renderer is added, which needs the context. A skip here leaves out the
    // test body, but TearDown still runs, on an engine without modules.
    if (!platform.Open(engine, {WIDTH, HEIGHT, true, "figure shots"})) {
      auto errors = engine.GetLog().CapturedTexts(LogType::Error);
      GTEST_SKIP() << "no offscreen GL context could be made (no EGL / offscreen driver here): "
                   << (errors.empty() ? "" : errors.back());
    }
    engine.AddModule(std::make_unique<PhysicsWorld>(engine));
    engine.AddModule(std::make_unique<AnimationSystem>(engine));
    ASSERT_TRUE(engine.AddModule(std::make_unique<Renderer>(engine))->Ready());
    BuildField();
  }
  // Shuts the engine down while the platform is still alive.
  void TearDown() override { engine.Shutdown(); }

  void BuildField() {
    SceneObject* field = engine.CreateObject("Field");
    field->AddComponent<MeshRenderer>(Mesh::Plane(60, 120, 1),
                                      std::make_shared<Material>(Color::FromBytes(84, 164, 76)));
    // The visible plane reaches from z = -40 to 80 and has no collider; the separate turf box,
    // with its top at y = 0, carries the bodies.
    field->SetPosition({0, 0, 20});
    SceneObject* turf = engine.CreateObject("Turf");
    turf->SetPosition({0, -0.5f, 20});
    turf->AddComponent<BoxCollider>()->SetSize({60, 1, 120});
    auto chalk = std::make_shared<Material>(Color::FromBytes(246, 246, 238));
    for (int i = -4; i <= 12; ++i) {
      SceneObject* line = engine.CreateObject("Yard line");
      // Raised by half its thickness, so the line rests on the grass and its top shows just above
      // it. The 17 lines run from z = -18 to 54.
      line->SetPosition({0, 0.004f, i * 4.5f});
      line->AddComponent<MeshRenderer>(Mesh::Box({40, 0.008f, 0.14f}), chalk);
    }
    engine.CreateObject("Sun")->AddComponent<Light>()->Object().SetEulerAngles({55, 35, 0});
    SceneObject* cam = engine.CreateObject("Main Camera");
    camera = cam->AddComponent<Camera>();
    camera->isMain = true;
    camera->fieldOfView = 50.0f;
  }

  void LookAt(Vector3 from, Vector3 at) {
    camera->Object().SetPosition(from);
    // The two points must differ, since the direction between them sets the view.
    camera->Object().SetRotation(Quaternion::LookRotation(at - from));
  }
  void Frames(int n, bool capture = false) {
    for (int i = 0; i < n; ++i) {
      if (onFrame) onFrame();
      // Runs a single frame at a time so that the callback comes before each one, and captures
      // only the last. A failed assertion leaves this helper, not the calling test.
      ASSERT_EQ(platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, capture && i == n - 1)), 1);
    }
  }
  // Needs a preceding Frames call with capture on, which provides the picture.
  void Save(const char* name) {
    std::filesystem::create_directories(GD_SCREENSHOT_DIR);
    std::string path = std::string(GD_SCREENSHOT_DIR) + "/" + name;
    EXPECT_TRUE(platform.SaveScreenshot(path)) << path;
  }
  Rgb At(Vector3 world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    // Reads whatever is drawn at that pixel, so the chosen point must be on screen and not hidden
    // behind something nearer.
    auto p = platform.PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    return {p[0], p[1], p[2]};
  }
  SceneObject* Ball(SceneObject* parent, Vector3 at, Vector3 euler) {
    SceneObject* b = engine.CreateObject("Ball", parent);
    b->SetLocalPosition(at);
    b->SetLocalEulerAngles(euler);
    b->AddComponent<MeshRenderer>(FootballMesh(), std::make_shared<Material>(Color::FromBytes(140, 74, 36)));
    return b;
  }
  static Vector3 Chest(const FigureParts& p) {
    // The point is given in the bone's own space, so it follows the chest as the figure leans or
    // falls.
    return p.Bone(HumanBone::Spine2)->TransformPoint({0, 0.1f, 0});
  }

  Platform platform;  // outlives the engine and its renderer
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = WIDTH;
    c.screenHeight = HEIGHT;
    c.assetDir = GD_DEFAULT_ASSET_DIR;
    return c;
  }()};
  Camera* camera = nullptr;
  // The tests' callbacks capture local variables by reference, so frames may be run only while
  // those are alive.
  std::function<void()> onFrame;
};

// Compares channels instead of exact values, because lighting shifts the shade. (40, 60, 120)
// passes, while white and grey fail for lack of a lead in blue.
bool Bluish(Rgb c) { return c.b > c.r + 30 && c.b > c.g; }
bool Reddish(Rgb c) { return c.r > c.g + 50 && c.r > c.b + 50; }

}  // namespace

TEST_F(FigureShots, RunningTeammates) {
  std::vector<SceneObject*> roots;
  std::vector<FigureParts> team;
  const Vector3 spots[] = {{0, 0, 0}, {-1.5f, 0, 1.6f}, {1.8f, 0, -1.0f}};
  for (Vector3 at : spots) {
    SceneObject* root = engine.CreateObject("Teammate");
    root->SetPosition(at);
    roots.push_back(root);
    team.push_back(FigureBuilder::Build(*root, FigureKind::Teammate));
  }
  // The carrier holds the ball in both hands; the others run out of step.
  team[0].controller->SetLayerWeight(1, 1.0f);
  Ball(roots[0], {0, 1.2f, 0.42f}, {0, 90, 0});
  for (size_t i = 0; i < team.size(); ++i) {
    // Offsets of 0, 0.3 and 0.6 of a cycle keep the three from moving in step.
    team[i].controller->SetFloat("Offset", 0.3f * static_cast<float>(i));
    team[i].controller->SetTrigger("Run");
  }
  onFrame = [&] {
    // 8 units per second. The roots move before the camera is placed, so the carrier keeps the
    // same place in the picture.
    for (SceneObject* r : roots) r->Translate({0, 0, 8.0f / 60.0f});
    LookAt(roots[0]->Position() + Vector3{2.4f, 3.9f, -4.8f},
           roots[0]->Position() + Vector3{-0.4f, 0.8f, 0.6f});
  };
  Frames(25, true);
  Save("running_teammate.png");

  // No frame has run since the capture, so the bones are still where the picture shows them.
  Rgb chest = At(Chest(team[0]));
  EXPECT_TRUE(Bluish(chest)) << chest.r << "," << chest.g << "," << chest.b;
  Rgb helmet = At(team[2].Bone(HumanBone::Head)->TransformPoint({0, 0.16f, -0.08f}));
  EXPECT_TRUE(Bluish(helmet)) << helmet.r << "," << helmet.g << "," << helmet.b;
  // After 25 frames the carrier is at z = 3.33, which puts this point at 5.83, on bare grass
  // between the lines at 4.5 and 9.
  Rgb turf = At(roots[0]->Position() + Vector3{1.2f, 0, 2.5f});
  EXPECT_GT(turf.g, turf.r + 30);
  EXPECT_EQ(team[0].controller->CurrentState(), "Run");
}

TEST_F(FigureShots, DefenderMidLeapAsARagdoll) {
  SceneObject* root = engine.CreateObject("Defender");
  root->SetPosition({0, 0, 8});
  // Faces the defender down the field towards the carrier at the origin.
  root->SetEulerAngles({0, 180, 0});
  FigureOptions o = FigureBuilder::OptionsFor(FigureKind::Defender);
  o.layer = 12;
  FigureParts d = FigureBuilder::Build(*root, o);
  SceneObject* carrier = engine.CreateObject("Teammate");
  FigureParts t = FigureBuilder::Build(*carrier, FigureKind::Teammate);
  t.controller->SetLayerWeight(1, 1.0f);
  t.controller->SetTrigger("Run");
  Ball(carrier, {0, 1.2f, 0.42f}, {0, 90, 0});
  const Vector3 ball{0, 1.2f, 0.42f};

  d.controller->SetTrigger("Run");
  const float runSpeed = 7.0f;
  // 36 frames of 7/60 units each take the root 4.2 units, from z = 8 to 3.8.
  onFrame = [&] { root->Translate({0, 0, -runSpeed / 60.0f}); };
  LookAt({7.8f, 2.6f, 2.2f}, {0, 0.9f, 2.0f});
  Frames(36);  // the defender runs in to about 2 units from the carrier

  // The leap: the animated figure goes limp and every bone is flung at the ball, the high
  // ones hardest, the forearms most.
  onFrame = nullptr;
  // The bodies must be free before they are given any velocity.
  FigureBuilder::SetRagdoll(d, true);
  for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
    RigidBody* b = d.bodies[i].Get();
    // Half the bone's height, at most 1, and the high power below makes the differences steep. A
    // bone at 0.1 gets a push of about 0.03 towards the ball, one at 1.4 about 4.3, and a forearm
    // at 1.4 about 17.5.
    float k = std::min(0.5f * b->Object().Position().y, 1.0f);
    if (b->Object().Name().find("ForeArm") != std::string::npos) k += 0.25f;
    // Measured from the root on the ground to a point one unit in front of the ball, so every bone
    // is thrown along the same rising line.
    Vector3 toBall = (ball + Vector3{0, 0, 1} - root->Position()).Normalized();
    // The run came from moving the root, so its speed is handed to each body here before the leap
    // is added.
    b->SetVelocity({0, 0, -runSpeed});
    b->AddForce(
        toBall * (0.025f * std::pow(k + 0.975f, 10.0f)) + Vector3{0, 0.5f * std::pow(k + 0.25f, 6.0f), 0},
        ForceMode::VelocityChange);
  }
  // Arms up while the body is live.
  onFrame = [&] {
    // A fifth of the spine's up direction in every frame; the pushes add up over the 16 frames and
    // turn with the body.
    Vector3 lift = d.Bone(HumanBone::Spine2)->Up() / 5.0f;
    d.Body(HumanBone::LeftForeArm)->AddForce(lift, ForceMode::VelocityChange);
    d.Body(HumanBone::RightForeArm)->AddForce(lift, ForceMode::VelocityChange);
  };
  Frames(16, true);
  Save("defender_leap_ragdoll.png");

  EXPECT_FALSE(d.controller->Enabled());
  EXPECT_GT(d.Bone(HumanBone::LeftFoot)->Position().y, 0.15f) << "both feet off the ground";
  EXPECT_GT(d.Bone(HumanBone::RightFoot)->Position().y, 0.15f) << "both feet off the ground";
  Rgb chest = At(Chest(d));
  EXPECT_TRUE(Reddish(chest)) << chest.r << "," << chest.g << "," << chest.b;
}

TEST_F(FigureShots, TheThrow) {
  SceneObject* root = engine.CreateObject("Thrower");
  FigureParts p = FigureBuilder::Build(*root, FigureKind::Teammate);
  // As a child of the hand, the ball follows the arm without being moved by the test.
  Ball(p.ThrowingHand(), {0, -0.12f, 0.05f}, {-60, 0, 0});
  p.controller->SetApplyRootMotion(true);
  p.controller->SetTrigger("ThrowNew");
  LookAt({3.4f, 2.2f, 2.6f}, {0, 1.2f, 0.1f});
  // 28 frames are 0.47 s into the throw.
  Frames(28, true);  // just before the release: the arm comes over the shoulder
  Save("throw.png");

  EXPECT_EQ(p.controller->CurrentState(), "ThrowNew");
  // A raised hand tells the throw from an idle or running pose, in which the state name alone
  // could mislead.
  EXPECT_GT(p.ThrowingHand()->Position().y, p.Bone(HumanBone::Head)->Position().y);
  Rgb chest = At(Chest(p));
  EXPECT_TRUE(Bluish(chest)) << chest.r << "," << chest.g << "," << chest.b;
}
