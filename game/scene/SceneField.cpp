// The field: turf with mowing stripes, yard lines and numbers, the end zone, the goal posts with
// the field-goal volume, and the stands with their crowd.

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/Crowd.h"
#include "game/scene/GameScene.h"
#include "game/scene/Layers.h"
#include "game/scene/SceneKit.h"
#include "game/scene/SharedMeshes.h"

namespace game {

using namespace engine;
using kit::AddMesh;
using kit::Mat;

namespace {

constexpr float FIELD_HALF_WIDTH = 26.0f;

// The stands beside the field: rows of steps rising away from it, each a seat's height higher.
constexpr int ROWS = 5;
Vector3 StandPosition(float side) { return {side * (FIELD_HALF_WIDTH + 6.0f), 0, 55}; }
float RowHeight(int row) { return 0.8f + row * 1.0f; }
float RowX(float side, int row) { return side * (row * 1.6f); }

// The field's chalk marks as flat quads just above the turf (the turf is at 0, the end zone at
// 0.005): yard lines every 5 units, the 10s broader than the 5s and the goal line broadest,
// both sidelines and the end line, and a hash mark at every other yard. The hashes stand close
// to the middle, as on a real field, where the camera behind the offense still sees them when
// the nearest yard line has left the bottom of a tall screen.
std::shared_ptr<const Mesh> FieldLines() {
  constexpr float TOP = 0.02f;
  constexpr float HASH_X = 3.1f;
  MeshData d;
  auto quad = [&d](float x0, float z0, float x1, float z1) {
    auto base = static_cast<uint32_t>(d.positions.size());
    for (Vector3 p :
         {Vector3{x0, TOP, z0}, Vector3{x0, TOP, z1}, Vector3{x1, TOP, z1}, Vector3{x1, TOP, z0}}) {
      d.positions.push_back(p);
      d.normals.push_back(Vector3::Up());
    }
    // Counter-clockwise seen from above: Cross(b - a, c - a) points up.
    d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  auto across = [&](float z, float width) {
    quad(-FIELD_HALF_WIDTH, z - width * 0.5f, FIELD_HALF_WIDTH, z + width * 0.5f);
  };
  for (int z = 0; z <= 100; z += 5) across(static_cast<float>(z), z == 100 ? 0.5f : (z % 10 ? 0.14f : 0.22f));
  for (float side : {-1.0f, 1.0f})
    quad(side * FIELD_HALF_WIDTH - 0.2f, -10.0f, side * FIELD_HALF_WIDTH + 0.2f, 120.0f);
  across(110.0f, 0.4f);
  for (int z = 1; z < 100; ++z)
    if (z % 5)
      for (float x : {-HASH_X, HASH_X})
        quad(x - 0.4f, static_cast<float>(z) - 0.06f, x + 0.4f, static_cast<float>(z) + 0.06f);
  return Mesh::FromData(std::move(d), "field lines");
}

void BuildPosts(Engine& e, SceneObject* field) {
  SharedMeshes& meshes = SharedMeshes::Of(e);
  SceneObject* posts = e.CreateObject("GoalPosts", field);
  posts->SetLocalPosition({0, 0, 110});
  auto yellow = Mat(Color::FromBytes(255, 212, 38));
  auto pad = Mat(Color::FromBytes(240, 240, 240));
  // Base post, crossbar at 3, uprights 2.8 either side up to 9.
  MeshRenderer* base = AddMesh(e, posts, "Post", meshes.Cylinder(0.12f, 3.0f), yellow, {0, 1.5f, 0.6f});
  base->castBlobShadow = true;
  AddMesh(e, posts, "Padding", meshes.Cylinder(0.2f, 1.6f), pad, {0, 0.8f, 0.6f});
  AddMesh(e, posts, "Neck", meshes.Box({0.2f, 0.2f, 0.8f}), yellow, {0, 3.0f, 0.3f});
  MeshRenderer* bar = AddMesh(e, posts, "Crossbar", meshes.Cylinder(0.1f, 5.8f), yellow, {0, 3.0f, 0});
  bar->Object().SetLocalRotation(Quaternion::Euler(0, 0, 90));
  for (float x : {-2.8f, 2.8f}) {
    MeshRenderer* up = AddMesh(e, posts, x < 0 ? "UprightLeft" : "UprightRight", meshes.Cylinder(0.09f, 6.0f),
                               yellow, {x, 6.0f, 0});
    BoxCollider* c = up->Object().AddComponent<BoxCollider>();
    c->SetSize({0.2f, 6.0f, 0.2f});
    up->Object().SetLayer(layers::POSTS);
    AddMesh(e, &up->Object(), "Flag", meshes.Box({0.05f, 0.5f, 0.3f}), Mat(Color::FromBytes(230, 60, 40)),
            {0, 3.2f, 0.15f});
  }
  BoxCollider* crossbar = bar->Object().AddComponent<BoxCollider>();
  crossbar->SetSize({0.2f, 5.8f, 0.2f});  // in the bar's rotated frame
  bar->Object().SetLayer(layers::POSTS);
  BoxCollider* post = base->Object().AddComponent<BoxCollider>();
  post->SetSize({0.24f, 3.0f, 0.24f});
  base->Object().SetLayer(layers::POSTS);

  // Between the uprights, above the bar, and deep: a shot at 80 units per second moves 1.6 per
  // physics step, so the volume is 4 deep and a fast ball cannot step over it.
  SceneObject* goal = e.CreateObject("FieldGoalVolume", posts);
  goal->SetLayer(layers::GOAL);
  goal->SetLocalPosition({0, 8.0f, 1.0f});
  BoxCollider* volume = goal->AddComponent<BoxCollider>();
  volume->SetSize({5.4f, 10.0f, 4.0f});
  volume->SetTrigger(true);
}

// The stands' steps, both sides, five rows each: one mesh in the field's frame, coloured by
// vertex (concrete and seats in turn). It never changes, so it is made once per engine.
std::shared_ptr<const Mesh> StandSteps() {
  const Color concrete = Color::FromBytes(150, 156, 168), seats = Color::FromBytes(38, 70, 140);
  MeshData d;
  for (float side : {-1.0f, 1.0f}) {
    Vector3 stand = StandPosition(side);
    for (int row = 0; row < ROWS; ++row) {
      float h = RowHeight(row);
      std::shared_ptr<const Mesh> box = Mesh::Box({1.6f, h, 150});
      Vector3 at = stand + Vector3{RowX(side, row), h * 0.5f, 0};
      auto base = static_cast<uint32_t>(d.positions.size());
      for (Vector3 p : box->Positions()) d.positions.push_back(at + p);
      d.normals.insert(d.normals.end(), box->Normals().begin(), box->Normals().end());
      d.uvs.insert(d.uvs.end(), box->Uvs().begin(), box->Uvs().end());
      d.colors.insert(d.colors.end(), box->VertexCount(), row % 2 ? seats : concrete);
      for (uint32_t i : box->Indices()) d.indices.push_back(base + i);
    }
  }
  return Mesh::FromData(std::move(d), "stand steps");
}

void BuildStands(Engine& e, SceneObject* field) {
  SharedMeshes& meshes = SharedMeshes::Of(e);
  Random& rng = e.GetRandom();
  AddMesh(e, field, "Stands", meshes.Get("stand steps", Vector3::Zero(), 0, 0, StandSteps),
          Mat(Color::White()), Vector3::Zero());

  const Color shirts[] = {Color::FromBytes(220, 60, 50), Color::FromBytes(250, 250, 250),
                          Color::FromBytes(40, 90, 200), Color::FromBytes(250, 200, 40),
                          Color::FromBytes(60, 160, 80), Color::FromBytes(30, 30, 40)};
  // The crowd, in the field's frame (the field stands at the origin).
  Crowd* crowd = e.CreateObject("Crowd", field)->AddComponent<Crowd>();
  crowd->SetShapes(meshes.Capsule(0.28f, 0.9f), meshes.Sphere(0.17f, 10, 6), {0, 0.62f, 0});
  // Each fan's skin lies between these, and his shirt's hue is shifted, at start.
  crowd->skin1 = Color::FromBytes(246, 214, 186);
  crowd->skin2 = Color::FromBytes(92, 58, 38);
  for (float side : {-1.0f, 1.0f}) {
    Vector3 stand = StandPosition(side);
    for (int row = 0; row < ROWS; ++row) {
      float h = RowHeight(row);
      float x = RowX(side, row);
      // A sparse crowd: enough to read as a full house from the game camera. The game's stream
      // gives each seat its draws whether a fan sits there or not.
      for (float z = -62; z < 62; z += 2.6f) {
        if (rng.Value() < 0.25f) continue;
        Vector3 seat{x + rng.Range(-0.3f, 0.3f), h + 0.45f, z + rng.Range(-0.6f, 0.6f)};
        crowd->AddFan(stand + seat, shirts[rng.Range(0, 6)]);
      }
    }
  }
}

}  // namespace

void BuildField(Engine& e) {
  SharedMeshes& meshes = SharedMeshes::Of(e);
  SceneObject* field = e.CreateObject("Field");
  auto grassA = Mat(Color::FromBytes(76, 160, 70));
  auto grassB = Mat(Color::FromBytes(68, 148, 64));
  auto white = Mat(Color::FromBytes(245, 245, 240));
  auto endZone = Mat(Color::FromBytes(190, 40, 45));

  // Surrounding ground, then the playing field in 10-unit mowing stripes from z = -10 to 120.
  MeshRenderer* ground = AddMesh(e, field, "Ground", meshes.Plane(160, 260),
                                 Mat(Color::FromBytes(58, 128, 56)), {0, -0.02f, 55});
  ground->drawBehindOpaque = true;  // mostly hidden under the stripes
  BoxCollider* floor = ground->Object().AddComponent<BoxCollider>();
  floor->SetSize({160, 1, 260});
  floor->SetCenter({0, -0.5f, 0});
  ground->Object().SetLayer(layers::GROUND);
  for (int i = 0; i < 13; ++i) {
    float z = -10.0f + 10.0f * i + 5.0f;
    AddMesh(e, field, "Stripe", meshes.Plane(2 * FIELD_HALF_WIDTH, 10), i % 2 ? grassA : grassB,
            {0, 0.0f, z});
  }
  AddMesh(e, field, "EndZone", meshes.Plane(2 * FIELD_HALF_WIDTH, 10), endZone, {0, 0.005f, 105});

  // The chalk, one mesh on one object: drawn, never touched (no collider).
  AddMesh(e, field, "FieldLines", meshes.Get("field lines", Vector3::Zero(), 0, 0, FieldLines), white,
          Vector3::Zero());

  // Yard numbers as world-space labels near both sidelines, counting up to 50 and back.
  for (int z = 10; z <= 90; z += 10) {
    int yards = z <= 50 ? z : 100 - z;
    for (float side : {-1.0f, 1.0f}) {
      SceneObject* num = e.CreateObject("YardNumber", field);
      num->SetPosition({side * (FIELD_HALF_WIDTH - 4.0f), 0.05f, static_cast<float>(z)});
      num->SetRotation(Quaternion::Euler(90, 0, 0));
      num->SetLocalScale({0.02f, 0.02f, 0.02f});
      UiRect* r = num->AddComponent<UiRect>();
      r->SetSizeDelta({300, 160});
      TextLabel* t = num->AddComponent<TextLabel>();
      t->SetText(std::to_string(yards));
      t->SetFontSize(140);
      t->SetColor(Color(1, 1, 1, 0.9f));
    }
  }

  BuildPosts(e, field);
  BuildStands(e, field);
}

}  // namespace game
