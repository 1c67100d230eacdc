#include "game/scene/FootballMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/scene/SharedMeshes.h"

namespace game {

using namespace engine;

std::shared_ptr<const Mesh> FootballMesh(float length, float radius, int segments, int rings) {
  // Radius along the axis r(s) = R sin(pi s)^0.8 for s in [0, 1]: round in the middle and
  // pointed at the tips, like the real ball (an ellipsoid looks like an egg from above).
  rings = std::max(rings, 4);
  auto r = [&](float s) { return radius * std::pow(std::max(std::sin(PI * s), 0.0f), 0.8f); };
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    float s = static_cast<float>(i) / static_cast<float>(rings);
    float y = (0.5f - s) * length;
    // The normal comes from the slope of the profile (numerically; infinite at the tips,
    // where it points along the axis).
    float ds = 1e-3f;
    float drdy = (r(std::min(s + ds, 1.0f)) - r(std::max(s - ds, 0.0f))) /
                 ((std::min(s + ds, 1.0f) - std::max(s - ds, 0.0f)) * -length);
    Vector3 n2 =
        (i == 0) ? Vector3{0, 1, 0} : (i == rings ? Vector3{0, -1, 0} : Vector3{1, -drdy, 0}.Normalized());
    profile.push_back({r(s), y, n2.x, n2.y});
  }
  MeshData d = Mesh::Revolve(profile, segments);
  // Lay the axis along +z: (x, y, z) -> (x, -z, y) is a proper rotation, so winding holds.
  for (Vector3& p : d.positions) p = {p.x, -p.z, p.y};
  for (Vector3& n : d.normals) n = {n.x, -n.z, n.y};
  return Mesh::FromData(std::move(d), "football");
}

std::shared_ptr<const Mesh> FootballMesh(Engine& e, float length, float radius, int segments, int rings) {
  return SharedMeshes::Of(e).Get("football", {length, radius, 0}, segments, rings,
                                 [&] { return FootballMesh(length, radius, segments, rings); });
}

}  // namespace game
