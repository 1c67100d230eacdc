// The crowd drawn offscreen two ways: every fan an object of his own (a body and a head, each
// with its material and the shirt's glow) and the crowd script's merged meshes. The frames must
// be the same, still and while the fans hop.

#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/frontend/Crowd.h"
#include "game/frontend/Spactator.h"
#include "game/match/LevelManager.h"

using namespace engine;
using game::Crowd;
using game::LevelManager;
using game::Spactator;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
const Color SKIN1 = Color::FromBytes(246, 214, 186), SKIN2 = Color::FromBytes(92, 58, 38);
const Vector3 HEAD{0, 0.62f, 0};

// Rows of seats either side of z = 65, facing a camera across them.
struct Seat {
  Vector3 at;
  Color shirt;
};
std::vector<Seat> Seats() {
  const Color shirts[] = {Color::FromBytes(220, 60, 50), Color::FromBytes(40, 90, 200),
                          Color::FromBytes(250, 200, 40), Color::FromBytes(60, 160, 80)};
  std::vector<Seat> seats;
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i < 16; ++i)
      seats.push_back({{row * 1.6f, 1.25f + row, 57.0f + i * 1.0f + row * 0.3f}, shirts[(i + row) % 4]});
  return seats;
}

// One offscreen engine with a light and a camera looking at the seats from the field.
struct Shot {
  Platform platform;  // outlives the engine and its renderer
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = WIDTH;
    c.screenHeight = HEIGHT;
    return c;
  }()};
  bool ok = false;

  Shot() {
    engine.GetLog().SetCapture(true);
    if (!platform.Open(engine, {WIDTH, HEIGHT, true, "crowd shots"})) return;
    ok = engine.AddModule(std::make_unique<Renderer>(engine))->Ready();
    engine.CreateObject("Sun")->AddComponent<Light>()->Object().SetEulerAngles({50, -30, 0});
    SceneObject* cam = engine.CreateObject("Main Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->isMain = true;
    cam->SetPosition({-9, 4.5f, 64.5f});
    cam->SetRotation(Quaternion::LookRotation(Vector3{3, 2.5f, 65} - cam->Position()));
  }
  ~Shot() { engine.Shutdown(); }
  std::vector<uint8_t> Frame(int frames) {
    platform.Run(engine, RunOptions::Fixed(frames, 1.0 / 60.0, true));
    return platform.FramePixels();
  }
};

void FansAsObjects(Engine& e) {
  auto body = Mesh::Capsule(0.28f, 0.9f);
  auto head = Mesh::Sphere(0.17f, 10, 6);
  for (const Seat& s : Seats()) {
    SceneObject* fan = e.CreateObject("Fan");
    fan->SetPosition(s.at);
    fan->AddComponent<MeshRenderer>(body, std::make_shared<Material>(s.shirt));
    e.CreateObject("Head", fan)->AddComponent<MeshRenderer>(head, std::make_shared<Material>(Color::White()));
    fan->Child(0)->SetLocalPosition(HEAD);
    Spactator* script = fan->AddComponent<Spactator>();
    script->skin1 = SKIN1;
    script->skin2 = SKIN2;
  }
}

Crowd* FansMerged(Engine& e) {
  Crowd* crowd = e.CreateObject("Crowd")->AddComponent<Crowd>();
  crowd->SetShapes(Mesh::Capsule(0.28f, 0.9f), Mesh::Sphere(0.17f, 10, 6), HEAD);
  crowd->skin1 = SKIN1;
  crowd->skin2 = SKIN2;
  for (const Seat& s : Seats()) crowd->AddFan(s.at, s.shirt);
  return crowd;
}

// Pixels whose colour differs by more than a few steps in a channel.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(a[i + k] - b[i + k]) > 3) {
        ++n;
        break;
      }
  return n;
}
// Pixels that are not the camera's clear colour (the first pixel is sky).
int Covered(const std::vector<uint8_t>& a) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4) n += a[i] != a[0] || a[i + 1] != a[1] || a[i + 2] != a[2];
  return n;
}

class CrowdShots : public ::testing::Test {
 protected:
  void SetUp() override { LevelManager::gameState = 0; }
  void TearDown() override { LevelManager::gameState = 0; }
};

TEST_F(CrowdShots, MergedMeshesDrawTheFansAsTheirOwnObjectsDo) {
  std::vector<uint8_t> objects[2], merged[2], dull;
  {
    Shot shot;
    if (!shot.ok) GTEST_SKIP() << "no offscreen GL context could be made here";
    FansAsObjects(shot.engine);
    objects[0] = shot.Frame(2);
    LevelManager::gameState = 1;
    objects[1] = shot.Frame(20);
  }
  LevelManager::gameState = 0;
  {
    Shot shot;
    Crowd* crowd = FansMerged(shot.engine);
    merged[0] = shot.Frame(2);
    LevelManager::gameState = 1;
    merged[1] = shot.Frame(20);
    // Without the glow the shirts come out darker: the comparison sees the emission.
    crowd->StillBodies()->GetMaterial().SetVertexEmission(0.0f);
    crowd->HoppingBodies()->GetMaterial().SetVertexEmission(0.0f);
    dull = shot.Frame(1);
  }
  ASSERT_GT(Covered(objects[0]), WIDTH * HEIGHT / 20) << "the fans fill a good part of the frame";
  for (int k = 0; k < 2; ++k) {
    EXPECT_LE(Differing(objects[k], merged[k]), 40)
        << (k ? "hopping" : "still") << ": a few edge pixels at most";
  }
  EXPECT_GT(Differing(objects[0], objects[1]), 200) << "the fans beyond z = 65 hop";
  EXPECT_GT(Differing(merged[1], dull), 200);
}

}  // namespace
