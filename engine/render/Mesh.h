#pragma once

// Triangle meshes: procedural shapes for a low-poly look, or vertex data.
//
// A mesh is immutable once made and shared by every renderer that draws it
// (std::shared_ptr<const Mesh>); the renderer uploads it on first use and frees the GPU copy
// when the last owner lets go.
//
// Winding: for a triangle (a, b, c), Cross(b - a, c - a) points out of the surface, along the
// vertex normals. Shapes are centred on the origin unless said otherwise; "height" runs along +y.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;   // empty: smooth normals are computed
  std::vector<Color> colors;      // empty: white (vertex colours multiply the material colour)
  std::vector<Vector2> uvs;       // empty: zero; (0, 0) is the image's bottom-left
  std::vector<uint32_t> indices;  // three per triangle
};

// One ring of a surface of revolution about the y axis.
struct ProfilePoint {
  float radius;  // distance from the axis
  float y;       // along the axis
  float nr, ny;  // normal in the (radial, axial) plane
};

class Mesh {
 public:
  const std::vector<Vector3>& Positions() const { return data_.positions; }
  const std::vector<Vector3>& Normals() const { return data_.normals; }
  const std::vector<Color>& Colors() const { return data_.colors; }
  const std::vector<Vector2>& Uvs() const { return data_.uvs; }
  const std::vector<uint32_t>& Indices() const { return data_.indices; }
  size_t VertexCount() const { return data_.positions.size(); }
  size_t TriangleCount() const { return data_.indices.size() / 3; }
  Vector3 BoundsMin() const { return boundsMin_; }
  Vector3 BoundsMax() const { return boundsMax_; }
  const std::string& Name() const { return name_; }

  static std::shared_ptr<const Mesh> Box(Vector3 size = Vector3::One());
  static std::shared_ptr<const Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
  // Total height includes both caps; a height below 2 * radius gives a sphere.
  static std::shared_ptr<const Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 14,
                                             int capRings = 4);
  static std::shared_ptr<const Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
  // Base at y = -height / 2, tip at +height / 2.
  static std::shared_ptr<const Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
  // In the xz plane, facing +y.
  static std::shared_ptr<const Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
  // The vertex data of a surface of revolution about y, its profile listed from the top down.
  // The seam column is doubled so that a texture wraps once around; the ends stay open unless
  // the profile closes them at the axis. For shapes of one's own: transform the data, then FromData.
  static MeshData Revolve(const std::vector<ProfilePoint>& profile, int segments);
  // Validates the data: a missing attribute gets its default; an attribute of the wrong length,
  // an index outside the vertices, or an index count that is not a multiple of three gives a
  // nullptr and the reason in *error.
  static std::shared_ptr<const Mesh> FromData(MeshData data, std::string name = "mesh",
                                              std::string* error = nullptr);

 private:
  Mesh() = default;
  void Finish();  // fills defaults and bounds

  MeshData data_;
  std::string name_;
  Vector3 boundsMin_;
  Vector3 boundsMax_;
};

}  // namespace engine
