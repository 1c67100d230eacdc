/*
 * Compares closest points and world-space sizes of box, capsule, sphere and mesh colliders with
 * values worked out by hand. Tables of PointCase feed the box and capsule tests, one named test
 * per row; the other tests build their own objects on the plain fixture. A point outside a shape
 * must land on its surface, and a point inside must come back unchanged. The geometry queries need
 * no engine step, but a collider joins the physics world only when the engine steps.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include "ExpectNear.h"
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using namespace engine;

using testsupport::ExpectNear;

struct PointCase {
  const char* name;
  Vector3 query;
  Vector3 expected;
};

class ColliderGeometryTest : public PhysicsFixture {};

// Box of size (2, 4, 6) scaled by 0.5 (world half extents 0.5, 1, 1.5), centre (0, 2, 0) in
// object space, object at (10, 0, 0) turned 90 degrees about y (object +z points to world +x).
class BoxClosestPointTest : public ColliderGeometryTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(BoxClosestPointTest, ClampsToTheSurfaceOrKeepsAPointInside) {
  SceneObject* o = engine.CreateObject("Box");
  o->SetPosition({10, 0, 0});
  o->SetRotation(Quaternion::Euler(0, 90, 0));
  o->SetLocalScale({0.5f, 0.5f, 0.5f});
  auto* box = o->AddComponent<BoxCollider>();
  box->SetSize({2, 4, 6});
  box->SetCenter({0, 2, 0});
  ExpectNear(box->ClosestPoint(GetParam().query), GetParam().expected);
}

// The world centre is (10, 0, 0) + 0.5 * (0, 2, 0) = (10, 1, 0). The turn swaps the x and z
// extents, so the box spans x 8.5 to 11.5, y 0 to 2 and z -0.5 to 0.5. "Corner" clamps (0, -9, 9)
// on each axis to (8.5, 0, 0.5).
INSTANTIATE_TEST_SUITE_P(Points, BoxClosestPointTest,
                         ::testing::Values(PointCase{"Inside", {10.2f, 1.3f, 0.1f}, {10.2f, 1.3f, 0.1f}},
                                           PointCase{"AboveTop", {10, 5, 0}, {10, 2, 0}},
                                           PointCase{"AlongLongAxis", {20, 1, 0}, {11.5f, 1, 0}},
                                           PointCase{"AlongShortAxis", {10, 1, -3}, {10, 1, -0.5f}},
                                           PointCase{"Corner", {0, -9, 9}, {8.5f, 0, 0.5f}}),
                         [](const auto& p) { return std::string(p.param.name); });

// Capsule along x, radius 0.5, height 3 (segment from x = -1 to 1), centre (0, 1, 0), at the origin.
class CapsuleClosestPointTest : public ColliderGeometryTest,
                                public ::testing::WithParamInterface<PointCase> {};

TEST_P(CapsuleClosestPointTest, ProjectsOntoTheSegmentThenOutToTheRadius) {
  SceneObject* o = engine.CreateObject("Capsule");
  auto* cap = o->AddComponent<CapsuleCollider>();
  cap->SetDirection(CapsuleAxis::X);
  cap->SetRadius(0.5f);
  // The height includes both round caps: 3 / 2 - 0.5 leaves a half segment of 1.
  cap->SetHeight(3.0f);
  cap->SetCenter({0, 1, 0});
  ExpectNear(cap->ClosestPoint(GetParam().query), GetParam().expected);
}

// "Diagonal" projects (4, 5, 0) onto the segment end (1, 1, 0). The offset (3, 4, 0) has length 5,
// so going out by the radius 0.5 adds (0.3, 0.4, 0) and gives (1.3, 1.4, 0).
INSTANTIATE_TEST_SUITE_P(Points, CapsuleClosestPointTest,
                         ::testing::Values(PointCase{"Inside", {0.9f, 1.2f, 0}, {0.9f, 1.2f, 0}},
                                           PointCase{"Side", {0.5f, 4, 0}, {0.5f, 1.5f, 0}},
                                           PointCase{"EndCap", {5, 1, 0}, {1.5f, 1, 0}},
                                           PointCase{"Diagonal", {4, 5, 0}, {1.3f, 1.4f, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ColliderGeometryTest, CapsuleAndSphereScaleWithTheObject) {
  SceneObject* o = engine.CreateObject("Scaled");
  o->SetLocalScale({2, 3, -4});
  auto* cap = o->AddComponent<CapsuleCollider>();  // along y: radius by max(|x|, |z|) = 4
  cap->SetRadius(0.25f);
  cap->SetHeight(4.0f);
  EXPECT_NEAR(cap->WorldRadius(), 1.0f, 1e-6f);
  EXPECT_NEAR(cap->WorldHalfSegment(), 5.0f, 1e-6f);  // 4 * 3 / 2 - 1
  auto* sphere = o->AddComponent<SphereCollider>();
  sphere->SetRadius(0.5f);
  // The sphere grows by the largest absolute scale, so the negative z counts as 4: 0.5 * 4 = 2.
  EXPECT_NEAR(sphere->WorldRadius(), 2.0f, 1e-6f);
  ExpectNear(sphere->ClosestPoint({0, 0, 10}), {0, 0, 2});
  o->SetLocalScale({0, 0, 0});  // degenerate but legal
  // With radius 0 the sphere shrinks to its centre, which must be the answer for a query from
  // outside.
  ExpectNear(sphere->ClosestPoint({0, 0, 10}), {0, 0, 0});
  engine.Step();  // and the world builds a shape without failing
  EXPECT_TRUE(sphere->InWorld());
}

TEST_F(ColliderGeometryTest, MeshClosestPointUsesTheHull) {
  SceneObject* o = engine.CreateObject("Hull");
  o->SetPosition({0, 1, 0});
  auto* mesh = o->AddComponent<MeshCollider>();
  // A unit cube's corners plus an inner point that must not matter.
  std::vector<Vector3> pts{{0, 0, 0}};
  // The bits of i pick the sign on each axis: i = 5 gives (0.5, -0.5, 0.5).
  for (int i = 0; i < 8; ++i)
    pts.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  mesh->SetPoints(pts);
  // With the object at y = 1 the hull spans y 0.5 to 1.5 in the world, so a query from above lands
  // at 1.5.
  ExpectNear(mesh->ClosestPoint({0, 4, 0}), {0, 1.5f, 0}, 1e-3f);
  ExpectNear(mesh->ClosestPoint({3, 1, 0.2f}), {0.5f, 1, 0.2f}, 1e-3f);
  ExpectNear(mesh->ClosestPoint({0.1f, 1.1f, 0}), {0.1f, 1.1f, 0});
}

TEST_F(ColliderGeometryTest, DebugLinesOutlineEveryColliderInTheWorld) {
  SceneObject* o = engine.CreateObject("Box");
  o->AddComponent<BoxCollider>();
  std::vector<Line> lines;
  world->DebugLines(lines);
  EXPECT_TRUE(lines.empty()) << "not in the world before the step";
  engine.Step();
  world->DebugLines(lines);
  ASSERT_EQ(lines.size(), 12u);  // a box has 12 edges
  // A box left at its default size has edges one unit long.
  for (const Line& l : lines) EXPECT_NEAR((l.to - l.from).Magnitude(), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
