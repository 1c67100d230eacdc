#pragma once

// The game's generated meshes, made once per engine and handed out again on every scene load.
//
// Every play is a scene load that builds the same figures, balls and field from the same
// parameters; generating their meshes anew each time was most of the load's cost. A mesh is
// immutable, so one copy serves every object that asks for the same shape: the scene objects,
// their materials and their renderers are still made fresh by the scene; only the vertex data is
// shared (and the renderer's upload of it with it).
//
// Lookups are by the exact parameters (bit for bit), so a caller gets the very mesh it would have
// generated itself. The meshes live as long as the engine; a scene that stops using one leaves it
// here, which is what a scene loaded again wants.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"

namespace game {

class SharedMeshes : public engine::EngineModule {
 public:
  // The engine's store, added on first use. Adding a module while the engine walks its modules
  // is not safe, so the game's install makes it up front; a first use from inside a module's
  // hook (a button's click) then never adds it.
  static SharedMeshes& Of(engine::Engine& e);

  // The engine's shapes, with their parameters as in engine::Mesh.
  std::shared_ptr<const engine::Mesh> Box(engine::Vector3 size = engine::Vector3::One());
  std::shared_ptr<const engine::Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
  std::shared_ptr<const engine::Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 14,
                                              int capRings = 4);
  std::shared_ptr<const engine::Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
  std::shared_ptr<const engine::Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
  std::shared_ptr<const engine::Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);

  // Any other generated mesh: `shape` names the generator, and the numbers are all the
  // parameters it takes, so that two different meshes never share a key. `make` runs only when
  // the key is new; a null result is handed back and not kept.
  template <class Make>
  std::shared_ptr<const engine::Mesh> Get(const std::string& shape, engine::Vector3 size, int countA,
                                          int countB, Make&& make) {
    Key key = MakeKey(shape, size, countA, countB);
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    std::shared_ptr<const engine::Mesh> mesh = make();
    if (mesh) meshes_.emplace(std::move(key), mesh);
    return mesh;
  }

 private:
  struct Key {
    std::string shape;
    std::array<uint32_t, 3> size;  // float bits: equal keys are equal parameters, and -0 is not 0
    std::array<int, 2> counts;
    auto operator<=>(const Key&) const = default;
  };
  static Key MakeKey(const std::string& shape, engine::Vector3 size, int countA, int countB);

  std::map<Key, std::shared_ptr<const engine::Mesh>> meshes_;
};

}  // namespace game
