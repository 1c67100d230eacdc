/*
 * Checks the built-in shapes and the validation of custom vertex data. Each shape is built and
 * tested for winding, unit normals and bounds, and the closed ones also for their volume, which
 * turns negative if the triangles face inwards. Custom data goes through Mesh::FromData, which
 * returns null and a reason for bad input and fills in normals, colours and uvs that were left
 * out.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Volume by the divergence theorem: positive only if every triangle faces outwards.
float SignedVolume(const Mesh& m) {
  double v = 0.0;
  const auto& p = m.Positions();
  const auto& idx = m.Indices();
  // Each triangle forms a tetrahedron with the origin, whose signed volume is a sixth of the
  // triple product. The sum is the enclosed volume only for a closed surface, where the parts
  // outside cancel.
  for (size_t t = 0; t + 2 < idx.size(); t += 3)
    v += Vector3::Dot(p[idx[t]], Vector3::Cross(p[idx[t + 1]], p[idx[t + 2]])) / 6.0;
  return static_cast<float>(v);
}

struct ShapeCase {
  const char* name;
  std::function<std::shared_ptr<const Mesh>()> make;
  Vector3 boundsMin, boundsMax;
  bool closed;
  float volume;  // analytic; the tessellation may fall short by volumeSlack (fraction)
  float volumeSlack;
};

TEST(MeshTest, ProceduralShapesFaceOutwardsAndHaveTheirSize) {
  const float r = 0.5f;
  const ShapeCase cases[] = {
      {"box",
       [] {
         return Mesh::Box({2, 1, 4});
       },
       {-1, -0.5f, -2},
       {1, 0.5f, 2},
       true,
       8.0f,
       1e-4f},
      {"sphere",
       [] { return Mesh::Sphere(0.5f, 24, 16); },
       {-r, -r, -r},
       {r, r, r},
       true,
       4.0f / 3.0f * PI * r * r * r,
       0.05f},
      {"capsule",
       [] { return Mesh::Capsule(0.5f, 3.0f, 24, 8); },
       {-r, -1.5f, -r},
       {r, 1.5f, r},
       true,
       PI * r * r * 2.0f + 4.0f / 3.0f * PI * r * r * r,
       0.05f},
      {"cylinder",
       [] { return Mesh::Cylinder(0.5f, 2.0f, 32); },
       {-r, -1, -r},
       {r, 1, r},
       true,
       PI * r * r * 2.0f,
       0.03f},
      {"cone",
       [] { return Mesh::Cone(0.5f, 1.0f, 32); },
       {-r, -0.5f, -r},
       {r, 0.5f, r},
       true,
       PI * r * r / 3.0f,
       0.03f},
      {"plane", [] { return Mesh::Plane(4, 6, 3); }, {-2, 0, -3}, {2, 0, 3}, false, 0, 0},
      // Two cones base to base, revolved from a profile closed at the axis at both ends.
      {"revolved",
       [] {
         // Each profile point gives radius and height, then the normal's outward and upward parts.
         // Both cones are 0.5 high, so together they hold 2 * PI * r * r * 0.5 / 3.
         return Mesh::FromData(Mesh::Revolve({{0, 0.5f, 0, 1}, {0.5f, 0, 1, 0}, {0, -0.5f, 0, -1}}, 32));
       },
       {-r, -0.5f, -r},
       {r, 0.5f, r},
       true,
       2.0f / 3.0f * PI * r * r * 0.5f,
       0.01f},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = c.make();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->TriangleCount(), 0u);
    // Must hold before the loop below, which looks up normals by vertex index.
    ASSERT_EQ(mesh->Normals().size(), mesh->VertexCount());
    const auto& p = mesh->Positions();
    const auto& n = mesh->Normals();
    const auto& idx = mesh->Indices();
    int inward = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      Vector3 face = Vector3::Cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
      // The three vertex normals are summed because a single one may lean away from the face on a
      // curved surface. A triangle without area gives 0 and counts as a failure too.
      if (Vector3::Dot(face, n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]]) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0) << "triangles wound against their normals";
    for (const Vector3& v : n) ASSERT_NEAR(v.Magnitude(), 1.0f, 1e-4f);
    // Spheres and the like may fall a hair short of their extremes between rings.
    for (int i = 0; i < 3; ++i) {
      // The small fixed part is needed where the expected bound is 0, as for the plane's height,
      // since 2 % of 0 allows nothing.
      EXPECT_NEAR(mesh->BoundsMin()[i], c.boundsMin[i], 0.02f * std::fabs(c.boundsMin[i]) + 1e-5f)
          << "axis " << i;
      EXPECT_NEAR(mesh->BoundsMax()[i], c.boundsMax[i], 0.02f * std::fabs(c.boundsMax[i]) + 1e-5f)
          << "axis " << i;
    }
    if (c.closed) {
      float vol = SignedVolume(*mesh);
      EXPECT_GT(vol, 0.0f);
      if (c.volume > 0.0f) {
        // Flat facets lie inside the true curve, so the volume may only fall short; the factor
        // 1.0001 leaves room for rounding.
        EXPECT_LE(vol, c.volume * 1.0001f);
        // A circle of 32 straight sides covers about 99.4 % of the true area, which fits the 1 %
        // slack of the revolved shape.
        EXPECT_GE(vol, c.volume * (1.0f - c.volumeSlack));
      }
    }
  }
}

TEST(MeshTest, VertexDataIsCheckedAndCompleted) {
  struct Case {
    const char* name;
    MeshData data;
    bool ok;
    const char* reason;
  };
  // Shared by all cases, whose data lists positions, normals, colours, uvs and indices in that
  // order. With three vertices, 3 is the first index out of range.
  const std::vector<Vector3> tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Case cases[] = {
      {"good triangle", {tri, {}, {}, {}, {0, 1, 2}}, true, ""},
      {"normals of the wrong count", {tri, {{0, 0, 1}}, {}, {}, {0, 1, 2}}, false, "normal count"},
      {"colours of the wrong count", {tri, {}, {Color::Red()}, {}, {0, 1, 2}}, false, "colour count"},
      {"uvs of the wrong count", {tri, {}, {}, {{0, 0}}, {0, 1, 2}}, false, "uv count"},
      {"index outside", {tri, {}, {}, {}, {0, 1, 3}}, false, "index 3 outside 3 vertices"},
      {"half a triangle", {tri, {}, {}, {}, {0, 1}}, false, "multiple of three"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto mesh = Mesh::FromData(c.data, "custom", &error);
    EXPECT_EQ(mesh != nullptr, c.ok);
    if (!c.ok) {
      // The reason needs to be only a part of the message, so its wording around it may change.
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
  auto mesh = Mesh::FromData({tri, {}, {}, {}, {0, 1, 2}});
  ASSERT_NE(mesh, nullptr);
  // Computed normals follow the winding (a, b, c) -> Cross(b - a, c - a) = +z.
  for (const Vector3& n : mesh->Normals()) EXPECT_NEAR(n.z, 1.0f, 1e-6f);
  // Colours left out become white, and uvs are filled up to one for each vertex.
  for (const Color& c : mesh->Colors()) EXPECT_EQ(c, Color::White());
  EXPECT_EQ(mesh->Uvs().size(), 3u);
}

}  // namespace
}  // namespace engine
