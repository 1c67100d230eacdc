#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "game/scene/FootballMesh.h"

namespace game {
namespace {

using namespace engine;

// Volume by the divergence theorem: positive only if every triangle faces outwards.
float SignedVolume(const Mesh& m) {
  double v = 0.0;
  const auto& p = m.Positions();
  const auto& idx = m.Indices();
  for (size_t t = 0; t + 2 < idx.size(); t += 3)
    v += Vector3::Dot(p[idx[t]], Vector3::Cross(p[idx[t + 1]], p[idx[t + 2]])) / 6.0;
  return static_cast<float>(v);
}

TEST(MeshTest, FootballFacesOutwardsAndHasItsSize) {
  // The ball: long along z, tip to tip.
  auto mesh = FootballMesh(0.28f, 0.085f, 16, 12);
  const Vector3 boundsMin{-0.085f, -0.085f, -0.14f}, boundsMax{0.085f, 0.085f, 0.14f};
  ASSERT_NE(mesh, nullptr);
  ASSERT_GT(mesh->TriangleCount(), 0u);
  ASSERT_EQ(mesh->Normals().size(), mesh->VertexCount());
  const auto& p = mesh->Positions();
  const auto& n = mesh->Normals();
  const auto& idx = mesh->Indices();
  int inward = 0;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    Vector3 face = Vector3::Cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
    if (Vector3::Dot(face, n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]]) <= 0.0f) ++inward;
  }
  EXPECT_EQ(inward, 0) << "triangles wound against their normals";
  for (const Vector3& v : n) ASSERT_NEAR(v.Magnitude(), 1.0f, 1e-4f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(mesh->BoundsMin()[i], boundsMin[i], 0.02f * std::fabs(boundsMin[i]) + 1e-5f) << "axis " << i;
    EXPECT_NEAR(mesh->BoundsMax()[i], boundsMax[i], 0.02f * std::fabs(boundsMax[i]) + 1e-5f) << "axis " << i;
  }
  EXPECT_GT(SignedVolume(*mesh), 0.0f);
}

TEST(MeshTest, FootballIsPointedNotAnEgg) {
  // Its widest ring is in the middle and it narrows faster towards the tips than an ellipsoid.
  auto ball = FootballMesh(0.28f, 0.085f, 16, 12);
  float widthNearTip = 0.0f;
  for (const Vector3& v : ball->Positions())
    if (std::fabs(v.z - 0.14f * 0.8f) < 0.015f) widthNearTip = std::max(widthNearTip, std::hypot(v.x, v.y));
  float ellipsoid = 0.085f * std::sqrt(1.0f - 0.8f * 0.8f);
  EXPECT_GT(widthNearTip, 0.0f);
  EXPECT_LT(widthNearTip, ellipsoid);
}

}  // namespace
}  // namespace game
