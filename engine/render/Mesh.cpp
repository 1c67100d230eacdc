/*
 * Builds triangle meshes, either from given vertex data or as procedural shapes. A shape fills a
 * MeshData through the vertex, quad and triangle helpers, the round ones by revolving a profile,
 * and then passes through FromData just as caller data does. FromData validates before Finish
 * runs, because Finish indexes the arrays without checks. The helpers read normals to orient
 * triangles, so vertices must be added before the triangles that use them.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Appends a triangle facing along the vertex normals; drops triangles of no area (the poles
// of a revolved profile produce them).
void AddTriangle(MeshData& d, uint32_t a, uint32_t b, uint32_t c) {
  Vector3 cross = Vector3::Cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
  // The threshold is on the squared length, so it drops triangles whose cross product is shorter
  // than 1e-7.
  if (cross.SqrMagnitude() < 1e-14f) return;
  Vector3 n = d.normals[a] + d.normals[b] + d.normals[c];
  // Callers need not care about winding: a triangle listed the wrong way round is flipped here to
  // agree with its normals.
  if (Vector3::Dot(cross, n) < 0.0f) std::swap(b, c);
  d.indices.insert(d.indices.end(), {a, b, c});
}

// Corners go around the edge in order and the split runs from a to c. Where two corners meet at a
// pole, one half vanishes and the other is kept.
void AddQuad(MeshData& d, uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
  AddTriangle(d, a, b, c);
  AddTriangle(d, a, c, e);
}

// Pushes to all three arrays together so that one index fits them all; colours stay empty for
// Finish to fill.
uint32_t AddVertex(MeshData& d, Vector3 p, Vector3 n, Vector2 uv) {
  d.positions.push_back(p);
  d.normals.push_back(n);
  d.uvs.push_back(uv);
  return static_cast<uint32_t>(d.positions.size() - 1);
}

// Revolves a profile (top to bottom) about the y axis. The seam column is duplicated so that
// the texture wraps once around.
void Lathe(MeshData& d, const std::vector<ProfilePoint>& profile, int segments) {
  segments = std::max(segments, 3);
  auto base = static_cast<uint32_t>(d.positions.size());
  // With 16 segments there are 17 columns; the last lies on the first but has u = 1 instead of 0.
  const int cols = segments + 1;
  const int rows = static_cast<int>(profile.size());
  for (int k = 0; k < rows; ++k) {
    const ProfilePoint& pp = profile[static_cast<size_t>(k)];
    for (int j = 0; j < cols; ++j) {
      float phi = 2.0f * PI * static_cast<float>(j) / static_cast<float>(segments);
      float c = std::cos(phi), s = std::sin(phi);
      Vector3 p{pp.radius * c, pp.y, pp.radius * s};
      Vector3 n = Vector3{pp.nr * c, pp.ny, pp.nr * s}.Normalized();
      Vector2 uv{static_cast<float>(j) / static_cast<float>(segments),
                 1.0f - static_cast<float>(k) / static_cast<float>(std::max(rows - 1, 1))};
      AddVertex(d, p, n, uv);
    }
  }
  for (int k = 0; k + 1 < rows; ++k)
    for (int j = 0; j < segments; ++j) {
      // Vertices were added row by row: with 3 segments, so 4 columns, row 1 column 2 is base + 6.
      auto at = [&](int row, int col) { return base + static_cast<uint32_t>(row * cols + col); };
      AddQuad(d, at(k, j), at(k + 1, j), at(k + 1, j + 1), at(k, j + 1));
    }
}

// A flat disc at height y facing ny (+1 or -1).
void Disc(MeshData& d, float radius, float y, float ny, int segments) {
  segments = std::max(segments, 3);
  Vector3 n{0, ny, 0};
  // The disc has its own vertices, not those of an adjoining side, so its flat normal keeps the
  // rim a hard edge.
  uint32_t centre = AddVertex(d, {0, y, 0}, n, {0.5f, 0.5f});
  auto first = static_cast<uint32_t>(d.positions.size());
  for (int j = 0; j < segments; ++j) {
    float phi = 2.0f * PI * static_cast<float>(j) / static_cast<float>(segments);
    float c = std::cos(phi), s = std::sin(phi);
    AddVertex(d, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  // The modulo closes the fan: with 8 segments the last triangle joins rim vertex 7 to vertex 0.
  // No seam copy is needed, as the texture is laid flat across the disc.
  for (int j = 0; j < segments; ++j)
    AddTriangle(d, centre, first + static_cast<uint32_t>(j),
                first + static_cast<uint32_t>((j + 1) % segments));
}

// Appends steps + 1 points along an arc, with theta measured from +y: 0 is the top, PI / 2 the
// equator, PI the bottom. steps must be at least 1, or the division is by zero; callers clamp it
// to 2.
void HemisphereProfile(std::vector<ProfilePoint>& out, float radius, float centreY, float theta0,
                       float theta1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float t = theta0 + (theta1 - theta0) * static_cast<float>(i) / static_cast<float>(steps);
    out.push_back({radius * std::sin(t), centreY + radius * std::cos(t), std::sin(t), std::cos(t)});
  }
}

std::shared_ptr<const Mesh> Finished(MeshData d, const char* name) {
  return Mesh::FromData(std::move(d), name);
}

}  // namespace

void Mesh::Finish() {
  size_t n = data_.positions.size();
  data_.colors.resize(n, Color::White());
  data_.uvs.resize(n, Vector2{});
  // FromData admits only no normals or one per vertex, so a mismatch here means none were given.
  if (data_.normals.size() != n) {
    data_.normals.assign(n, Vector3::Zero());
    for (size_t t = 0; t + 2 < data_.indices.size(); t += 3) {
      uint32_t a = data_.indices[t], b = data_.indices[t + 1], c = data_.indices[t + 2];
      // Unnormalised: larger faces weigh more.
      Vector3 f =
          Vector3::Cross(data_.positions[b] - data_.positions[a], data_.positions[c] - data_.positions[a]);
      data_.normals[a] += f;
      data_.normals[b] += f;
      data_.normals[c] += f;
    }
    for (Vector3& v : data_.normals) v = v.Normalized();
  }
  if (n == 0) {
    boundsMin_ = boundsMax_ = Vector3::Zero();
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh that
  // lies away from it.
  boundsMin_ = boundsMax_ = data_.positions[0];
  for (const Vector3& p : data_.positions)
    for (int i = 0; i < 3; ++i) {
      boundsMin_[i] = std::min(boundsMin_[i], p[i]);
      boundsMax_[i] = std::max(boundsMax_[i], p[i]);
    }
}

std::shared_ptr<const Mesh> Mesh::FromData(MeshData data, std::string name, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<const Mesh> {
    if (error) *error = name + ": " + why;
    return nullptr;
  };
  size_t n = data.positions.size();
  // An empty attribute passes, since Finish supplies its default.
  auto badLength = [n](size_t size) { return size != 0 && size != n; };
  if (badLength(data.normals.size())) return fail("normal count differs from vertex count");
  if (badLength(data.colors.size())) return fail("colour count differs from vertex count");
  if (badLength(data.uvs.size())) return fail("uv count differs from vertex count");
  if (data.indices.size() % 3 != 0) return fail("index count is not a multiple of three");
  for (uint32_t i : data.indices)
    if (i >= n) return fail("index " + std::to_string(i) + " outside " + std::to_string(n) + " vertices");
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<Mesh> mesh(new Mesh());
  mesh->data_ = std::move(data);
  // The name is moved only after the last check, because fail still reads it.
  mesh->name_ = std::move(name);
  mesh->Finish();
  if (error) error->clear();
  return mesh;
}

std::shared_ptr<const Mesh> Mesh::Box(Vector3 size) {
  MeshData d;
  Vector3 h = size * 0.5f;
  // Per face: outward normal n and in-plane axes u, v with Cross(u, v) = n.
  struct Face {
    Vector3 n, u, v;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Face& f : faces) {
    // For size (2, 4, 6) the +x face has c = (1, 0, 0), u = (0, 2, 0) and v = (0, 0, 3), so its
    // first corner is (1, -2, -3). Each face gets four vertices of its own, which keeps the edges
    // hard.
    Vector3 c = Vector3::Scale(f.n, h), u = Vector3::Scale(f.u, h), v = Vector3::Scale(f.v, h);
    uint32_t a = AddVertex(d, c - u - v, f.n, {0, 0});
    uint32_t b = AddVertex(d, c + u - v, f.n, {1, 0});
    uint32_t e = AddVertex(d, c + u + v, f.n, {1, 1});
    uint32_t g = AddVertex(d, c - u + v, f.n, {0, 1});
    AddQuad(d, a, b, e, g);
  }
  return Finished(std::move(d), "box");
}

std::shared_ptr<const Mesh> Mesh::Sphere(float radius, int segments, int rings) {
  MeshData d;
  std::vector<ProfilePoint> profile;
  HemisphereProfile(profile, radius, 0.0f, 0.0f, PI, std::max(rings, 2));
  Lathe(d, profile, segments);
  return Finished(std::move(d), "sphere");
}

std::shared_ptr<const Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
  MeshData d;
  // Distance from the middle to each cap's centre: radius 0.5 and height 2 give 0.5, so the caps
  // end at y = 1 and -1.
  float half = std::max(height * 0.5f - radius, 0.0f);
  capRings = std::max(capRings, 2);
  std::vector<ProfilePoint> profile;
  HemisphereProfile(profile, radius, half, 0.0f, PI * 0.5f, capRings);
  // Both arcs include an equator row, and the quads between the two rows form the straight wall.
  // When half is 0 the rows coincide and AddTriangle drops that wall.
  HemisphereProfile(profile, radius, -half, PI * 0.5f, PI, capRings);
  Lathe(d, profile, segments);
  return Finished(std::move(d), "capsule");
}

std::shared_ptr<const Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  MeshData d;
  float h = height * 0.5f;
  Lathe(d, {{radius, h, 1, 0}, {radius, -h, 1, 0}}, segments);
  Disc(d, radius, h, 1.0f, segments);
  Disc(d, radius, -h, -1.0f, segments);
  return Finished(std::move(d), "cylinder");
}

std::shared_ptr<const Mesh> Mesh::Cone(float radius, float height, int segments) {
  MeshData d;
  float h = height * 0.5f;
  // Side normal: perpendicular to the slant line from the base rim to the tip.
  Vector3 n = Vector3{height, radius, 0}.Normalized();
  // The tip is a full row of vertices at one point, each with the normal of its own direction, so
  // shading stays smooth around the side.
  Lathe(d, {{0, h, n.x, n.y}, {radius, -h, n.x, n.y}}, segments);
  Disc(d, radius, -h, -1.0f, segments);
  return Finished(std::move(d), "cone");
}

std::shared_ptr<const Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
  MeshData d;
  int s = std::max(subdivisions, 1);
  for (int i = 0; i <= s; ++i)
    for (int j = 0; j <= s; ++j) {
      float fx = static_cast<float>(j) / static_cast<float>(s);
      float fz = static_cast<float>(i) / static_cast<float>(s);
      AddVertex(d, {(fx - 0.5f) * width, 0, (fz - 0.5f) * depth}, Vector3::Up(), {fx, fz});
    }
  for (int i = 0; i < s; ++i)
    for (int j = 0; j < s; ++j) {
      auto at = [&](int r, int c) { return static_cast<uint32_t>(r * (s + 1) + c); };
      // In this order the corners wind towards -y, so AddTriangle flips both triangles to face up.
      AddQuad(d, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    }
  return Finished(std::move(d), "plane");
}

// The result is not yet a mesh. Winding is settled here, and FromData does not redo it, so a
// mirroring transform applied in between must also reverse the triangles.
MeshData Mesh::Revolve(const std::vector<ProfilePoint>& profile, int segments) {
  MeshData d;
  Lathe(d, profile, segments);
  return d;
}

}  // namespace engine
