/*
 * Checks that meshes are shared by shape within an engine and outlive a reload of the scene. A
 * table of cases pairs a request to the store with a direct build of the same shape; the first
 * test compares their data, then asks again and expects the same pointers. A second test feeds the
 * store a make function that fails once. The fixture tests find renderers by object name, step the
 * engine before looking, and compare mesh pointers across LoadScene or read the triangles of the
 * field's chalk.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/scene/FootballMesh.h"
#include "game/scene/SharedMeshes.h"

#include "GameFixture.h"

namespace game {
namespace {

using namespace engine;

using Shared = std::function<std::shared_ptr<const Mesh>(SharedMeshes&)>;
using Direct = std::function<std::shared_ptr<const Mesh>()>;

// One shape reached by two routes: `shared` asks the store for it, `direct` builds it without the
// store. Both must be given the same numbers, since the direct mesh is the reference for the
// shared one.
struct ShapeCase {
  const char* label;
  Shared shared;
  Direct direct;
};

// Neighbours differ in one parameter each, and shapes of different kinds share their numbers, so a
// key that dropped a parameter or the kind would hand one case another's mesh.
const std::vector<ShapeCase>& Cases() {
  static const std::vector<ShapeCase> cases = {
      {"box 1x2x3",
       [](SharedMeshes& s) {
         return s.Box({1, 2, 3});
       },
       [] {
         return Mesh::Box({1, 2, 3});
       }},
      {"box 1x2x4",
       [](SharedMeshes& s) {
         return s.Box({1, 2, 4});
       },
       [] {
         return Mesh::Box({1, 2, 4});
       }},
      {"box 2x1x3",
       [](SharedMeshes& s) {
         return s.Box({2, 1, 3});
       },
       [] {
         return Mesh::Box({2, 1, 3});
       }},
      {"sphere 16x10", [](SharedMeshes& s) { return s.Sphere(0.5f, 16, 10); },
       [] { return Mesh::Sphere(0.5f, 16, 10); }},
      {"sphere 16x11", [](SharedMeshes& s) { return s.Sphere(0.5f, 16, 11); },
       [] { return Mesh::Sphere(0.5f, 16, 11); }},
      {"sphere 17x10", [](SharedMeshes& s) { return s.Sphere(0.5f, 17, 10); },
       [] { return Mesh::Sphere(0.5f, 17, 10); }},
      {"sphere r0.6", [](SharedMeshes& s) { return s.Sphere(0.6f, 16, 10); },
       [] { return Mesh::Sphere(0.6f, 16, 10); }},
      {"capsule", [](SharedMeshes& s) { return s.Capsule(0.5f, 2.0f, 10, 3); },
       [] { return Mesh::Capsule(0.5f, 2.0f, 10, 3); }},
      {"capsule taller", [](SharedMeshes& s) { return s.Capsule(0.5f, 2.5f, 10, 3); },
       [] { return Mesh::Capsule(0.5f, 2.5f, 10, 3); }},
      {"capsule more rings", [](SharedMeshes& s) { return s.Capsule(0.5f, 2.0f, 10, 4); },
       [] { return Mesh::Capsule(0.5f, 2.0f, 10, 4); }},
      {"cylinder", [](SharedMeshes& s) { return s.Cylinder(0.5f, 2.0f, 16); },
       [] { return Mesh::Cylinder(0.5f, 2.0f, 16); }},
      {"cone like the cylinder", [](SharedMeshes& s) { return s.Cone(0.5f, 2.0f, 16); },
       [] { return Mesh::Cone(0.5f, 2.0f, 16); }},
      {"plane", [](SharedMeshes& s) { return s.Plane(10, 20, 1); }, [] { return Mesh::Plane(10, 20, 1); }},
      {"plane finer", [](SharedMeshes& s) { return s.Plane(10, 20, 2); },
       [] { return Mesh::Plane(10, 20, 2); }},
      {"ball",
       [](SharedMeshes& s) {
         // The numbers appear twice, once as arguments to Get and once inside the make function.
         // They have to be changed together, along with the direct build below.
         return s.Get("football", {0.3f, 0.1f, 0}, 16, 12, [] { return FootballMesh(0.3f, 0.1f, 16, 12); });
       },
       [] { return FootballMesh(0.3f, 0.1f, 16, 12); }},
  };
  return cases;
}

// ASSERT_* returns from this helper only, so the calling test goes on to its next case. The vertex
// counts are compared before the loop because it indexes both meshes up to the count of `a`.
// Floats are compared exactly: both meshes should come from the same arithmetic on the same
// inputs.
void ExpectSameData(const Mesh& a, const Mesh& b, const char* label) {
  EXPECT_EQ(a.Name(), b.Name()) << label;
  ASSERT_EQ(a.VertexCount(), b.VertexCount()) << label;
  ASSERT_EQ(a.Indices(), b.Indices()) << label;
  for (size_t i = 0; i < a.VertexCount(); ++i) {
    ASSERT_EQ(a.Positions()[i], b.Positions()[i]) << label << " vertex " << i;
    ASSERT_EQ(a.Normals()[i], b.Normals()[i]) << label << " vertex " << i;
    ASSERT_EQ(a.Uvs()[i], b.Uvs()[i]) << label << " vertex " << i;
  }
}

TEST(SharedMeshesTest, EachShapeIsMadeOnceAndIsTheMeshItsParametersMake) {
  Engine e;
  SharedMeshes& meshes = SharedMeshes::Of(e);
  EXPECT_EQ(&SharedMeshes::Of(e), &meshes);
  std::map<const Mesh*, const char*> seen;
  // Holding the pointers keeps every mesh alive for the whole test. A freed mesh's address could
  // otherwise be reused by a later one, and the address comparisons would mean nothing.
  std::vector<std::shared_ptr<const Mesh>> first;
  for (const ShapeCase& c : Cases()) {
    std::shared_ptr<const Mesh> m = c.shared(meshes);
    ASSERT_NE(m, nullptr) << c.label;
    ExpectSameData(*m, *c.direct(), c.label);
    // emplace leaves an existing entry alone, so on a clash `it->second` is still the label of the
    // earlier case and the message names both.
    auto [it, fresh] = seen.emplace(m.get(), c.label);
    EXPECT_TRUE(fresh) << c.label << " got the mesh of " << it->second;
    first.push_back(m);
  }
  // The second round starts only after all the shapes have been made, so it also catches a later
  // shape displacing an earlier one.
  for (size_t i = 0; i < Cases().size(); ++i)
    EXPECT_EQ(Cases()[i].shared(meshes), first[i]) << Cases()[i].label;

  // Another engine has a store of its own.
  Engine other;
  EXPECT_NE(Cases()[0].shared(SharedMeshes::Of(other)), first[0]);
}

TEST(SharedMeshesTest, AFailedMakeIsNotKept) {
  Engine e;
  SharedMeshes& meshes = SharedMeshes::Of(e);
  int made = 0;
  // The counter is captured by reference, so it counts runs even if the function is copied. The
  // first Get runs it and receives null (made = 1), the second runs it again and receives a box
  // (made = 2), and the third must return that box with made still 2.
  auto make = [&]() -> std::shared_ptr<const Mesh> {
    ++made;
    return made == 1 ? nullptr : Mesh::Box();
  };
  EXPECT_EQ(meshes.Get("odd", {1, 1, 1}, 0, 0, make), nullptr);
  std::shared_ptr<const Mesh> second = meshes.Get("odd", {1, 1, 1}, 0, 0, make);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(meshes.Get("odd", {1, 1, 1}, 0, 0, make), second);
  EXPECT_EQ(made, 2);
}

class SceneReloadTest : public gametest::GameFixture {};

// The renderers of the objects called `name` in the scene, in scene order.
std::vector<MeshRenderer*> Named(Engine& e, const std::string& name) {
  // The pointers are borrowed from the scene and must not be used after a reload; callers look the
  // names up again.
  std::vector<MeshRenderer*> out;
  for (MeshRenderer* r : e.FindAll<MeshRenderer>())
    if (r->Object().Name() == name) out.push_back(r);
  return out;
}

TEST_F(SceneReloadTest, AReloadBuildsNewObjectsOnTheMeshesOfTheFirstLoad) {
  // Figures' pieces, a ball's parts, the offense's ring and mark, the field and the posts.
  const char* names[] = {"Look.Helmet", "Look.Chest", "Look.Shoe", "Model",      "Laces", "Selection",
                         "Pointer",     "Ground",     "Stripe",    "FieldLines", "Post",  "UprightLeft"};
  E().Step();
  // These shared pointers keep the first load's meshes alive through the reload, so an equal
  // address afterwards means the same mesh and not a new one in reused memory.
  std::map<std::string, std::vector<std::shared_ptr<const Mesh>>> before;
  // Handles, unlike raw pointers, can be asked after the reload whether their object still exists.
  std::vector<Handle<SceneObject>> oldObjects;
  for (const char* name : names) {
    std::vector<MeshRenderer*> found = Named(E(), name);
    ASSERT_FALSE(found.empty()) << name;
    for (MeshRenderer* r : found) {
      before[name].push_back(r->GetMesh());
      oldObjects.emplace_back(&r->Object());
    }
  }
  // Teammates of one height wear one helmet mesh, each in his own material.
  std::vector<MeshRenderer*> helmets = Named(E(), "Look.Helmet");
  ASSERT_GE(helmets.size(), 2u);
  EXPECT_EQ(helmets[0]->GetMesh(), helmets[1]->GetMesh());
  EXPECT_NE(helmets[0]->SharedMaterial(), helmets[1]->SharedMaterial());

  E().LoadScene(0);
  E().Step();
  for (const Handle<SceneObject>& h : oldObjects) EXPECT_EQ(h.Get(), nullptr);
  for (const char* name : names) {
    std::vector<MeshRenderer*> found = Named(E(), name);
    // Equal counts make the indexing below valid. Renderers are matched by position, so the reload
    // must also list them in the same order.
    ASSERT_EQ(found.size(), before[name].size()) << name;
    for (size_t i = 0; i < found.size(); ++i)
      EXPECT_EQ(found[i]->GetMesh(), before[name][i]) << name << " " << i;
  }
}

TEST_F(SceneReloadTest, EveryYardHasChalkNearTheMiddleAndNoneOfItIsSolid) {
  E().Step();
  std::vector<MeshRenderer*> lines = Named(E(), "FieldLines");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0]->Object().GetComponentsInHierarchy<Collider>(true).empty());
  // The camera behind the offense sees about four units either side of the middle at the bottom
  // of a tall screen: whichever yard the offense is on, a mark crosses that strip there.
  const Mesh& m = *lines[0]->GetMesh();
  for (int yard = 0; yard <= 100; ++yard) {
    bool marked = false;
    // Takes the index list three at a time, one triangle per round, and stops at the first that
    // marks this yard. An empty mesh gives no rounds and leaves the yard unmarked.
    for (size_t t = 0; t + 2 < m.Indices().size() && !marked; t += 3) {
      float xMin = 1e9f, xMax = -1e9f, zMin = 1e9f, zMax = -1e9f;
      for (size_t k = 0; k < 3; ++k) {
        Vector3 p = m.Positions()[m.Indices()[t + k]];
        xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
        zMin = std::min(zMin, p.z), zMax = std::max(zMax, p.z);
      }
      float z = static_cast<float>(yard);
      // Tests the triangle's bounding box against a strip 8 units wide and 0.2 deep, with one unit
      // of z per yard. At yard 30, a box with x from -0.3 to 0.3 and z from 29.95 to 30.05 counts;
      // the same box moved to x from 5 to 5.6 does not, as its xMin is not below 4. Positions are
      // used as stored in the mesh, without the object's transform.
      marked = xMax > -4.0f && xMin < 4.0f && zMin <= z + 0.1f && zMax >= z - 0.1f;
    }
    EXPECT_TRUE(marked) << "no chalk near the middle at yard " << yard;
  }
}

}  // namespace
}  // namespace game
