/*
 * Turns each request for a shape into a lookup in one store per engine. A shape method puts its
 * sizes and counts into the key, with zero in the slots it does not use, and hands Get a lambda
 * that generates the mesh. The lambdas capture by reference, which works because Get calls them
 * before it returns.
 */
#include "game/scene/SharedMeshes.h"

#include <bit>

namespace game {

using namespace engine;

SharedMeshes& SharedMeshes::Of(Engine& e) {
  if (auto* existing = e.Module<SharedMeshes>()) return *existing;
  return *e.AddModule(std::make_unique<SharedMeshes>());
}

// Compared as integers, the float bits give the map a strict order even for NaN, which float
// comparison would not.
SharedMeshes::Key SharedMeshes::MakeKey(const std::string& shape, Vector3 size, int countA, int countB) {
  return {shape,
          {std::bit_cast<uint32_t>(size.x), std::bit_cast<uint32_t>(size.y), std::bit_cast<uint32_t>(size.z)},
          {countA, countB}};
}

std::shared_ptr<const Mesh> SharedMeshes::Box(Vector3 size) {
  return Get("box", size, 0, 0, [&] { return Mesh::Box(size); });
}

std::shared_ptr<const Mesh> SharedMeshes::Sphere(float radius, int segments, int rings) {
  return Get("sphere", {radius, 0, 0}, segments, rings,
             [&] { return Mesh::Sphere(radius, segments, rings); });
}

std::shared_ptr<const Mesh> SharedMeshes::Capsule(float radius, float height, int segments, int capRings) {
  return Get("capsule", {radius, height, 0}, segments, capRings,
             [&] { return Mesh::Capsule(radius, height, segments, capRings); });
}

std::shared_ptr<const Mesh> SharedMeshes::Cylinder(float radius, float height, int segments) {
  return Get("cylinder", {radius, height, 0}, segments, 0,
             [&] { return Mesh::Cylinder(radius, height, segments); });
}

// The name is what keeps this apart from a cylinder: radius 0.5, height 1 and 16 segments give
// both the same numbers.
std::shared_ptr<const Mesh> SharedMeshes::Cone(float radius, float height, int segments) {
  return Get("cone", {radius, height, 0}, segments, 0, [&] { return Mesh::Cone(radius, height, segments); });
}

std::shared_ptr<const Mesh> SharedMeshes::Plane(float width, float depth, int subdivisions) {
  return Get("plane", {width, depth, 0}, subdivisions, 0,
             [&] { return Mesh::Plane(width, depth, subdivisions); });
}

}  // namespace game
