// The stands' crowd as one script: the fans a scene of one figure object per fan would show, in
// merged meshes that carry each fan's colours and follow the fans that hop.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/frontend/Crowd.h"
#include "game/frontend/Spactator.h"
#include "game/match/LevelManager.h"

using namespace engine;
using game::Crowd;
using game::LevelManager;
using game::Spactator;

namespace {

// Checks the merged crowd against the same fans built as single figures, then checks the merged
// meshes themselves. One seat list feeds both sides, so index i means the same fan in either
// engine. After the first step the tests read the crowd's fan records and the meshes held by its
// four renderers, split into still and hopping, bodies and heads. Further steps show what changes
// once the static game state becomes 1, and that with drawing off the fans move but no mesh
// appears.
const Color SKIN1 = Color::FromBytes(246, 214, 186), SKIN2 = Color::FromBytes(92, 58, 38);

// Seats on both sides of z = 65, in a few shirt colours.
struct Seat {
  Vector3 at;
  Color shirt;
};
std::vector<Seat> Seats() {
  const Color shirts[] = {Color::FromBytes(220, 60, 50), Color::FromBytes(250, 250, 250),
                          Color::FromBytes(40, 90, 200)};
  std::vector<Seat> seats;
  // z runs from 40 to 93.1 in steps of 0.9, so seats 0 to 27 lie before z = 65 (27 is at 64.3) and
  // seats 28 to 59 beyond it (28 is at 65.2).
  for (int i = 0; i < 60; ++i) seats.push_back({{-32.0f + i * 0.1f, 1.25f, 40.0f + i * 0.9f}, shirts[i % 3]});
  return seats;
}

struct CrowdScene {
  Engine engine;
  Crowd* crowd;
  std::shared_ptr<const Mesh> body = Mesh::Capsule(0.28f, 0.9f), head = Mesh::Sphere(0.17f, 10, 6);
  const Vector3 headOffset{0, 0.62f, 0};

  // Sets the crowd up without stepping the engine; each test makes the first step itself, after
  // shapes, colours, drawing flag and fans are in place.
  explicit CrowdScene(bool drawn) {
    crowd = engine.CreateObject("Crowd")->AddComponent<Crowd>();
    crowd->SetShapes(body, head, headOffset);
    crowd->skin1 = SKIN1;
    crowd->skin2 = SKIN2;
    crowd->drawn = drawn;
    for (const Seat& s : Seats()) crowd->AddFan(s.at, s.shirt);
  }
};

class CrowdTest : public ::testing::Test {
 protected:
  // The state is static, so it outlives each test's engine; resetting it before and after keeps a
  // test that sets 1 from affecting the next.
  void SetUp() override { LevelManager::gameState = 0; }
  void TearDown() override { LevelManager::gameState = 0; }
};

TEST_F(CrowdTest, FansLookAsFigureObjectsWouldFromTheSameDraws) {
  // The same seats as figures of their own, each with a shirt and a head, in another engine with
  // the same presentation stream.
  Engine figures;
  // Kept in seat order, to be matched with the crowd's fans by index; the pointers are good only
  // while the figures engine lives.
  std::vector<Spactator*> scripts;
  for (const Seat& s : Seats()) {
    SceneObject* fan = figures.CreateObject("Fan");
    fan->SetPosition(s.at);
    // Boxes are enough here, as colours and script values are compared but no geometry. Each fan
    // has a material of his own because his colours are read back separately.
    fan->AddComponent<MeshRenderer>(Mesh::Box(), std::make_shared<Material>(s.shirt));
    // The head has to be the fan's first child: the comparison below reads the skin colour through
    // Child(0).
    SceneObject* head = figures.CreateObject("Head", fan);
    head->AddComponent<MeshRenderer>(Mesh::Box(), std::make_shared<Material>(Color::White()));
    Spactator* script = fan->AddComponent<Spactator>();
    script->skin1 = SKIN1;
    script->skin2 = SKIN2;
    scripts.push_back(script);
  }
  figures.Step();
  // Drawing is off because this test reads only the fan records. Both engines take exactly one
  // step before they are compared.
  CrowdScene scene(false);
  scene.engine.Step();

  const std::vector<Crowd::Fan>& fans = scene.crowd->Fans();
  ASSERT_EQ(fans.size(), scripts.size());
  int shown = 0, hops = 0;
  for (size_t i = 0; i < fans.size(); ++i) {
    const Spactator& s = *scripts[i];
    const Material& shirt = s.Object().GetComponent<MeshRenderer>()->CurrentMaterial();
    const Material& skin = s.Object().Child(0)->GetComponent<MeshRenderer>()->CurrentMaterial();
    EXPECT_EQ(fans[i].shown, s.Object().ActiveSelf()) << i;
    EXPECT_EQ(fans[i].skin, skin.GetColor()) << i;
    EXPECT_EQ(fans[i].shirt, shirt.GetColor()) << i;
    EXPECT_EQ(fans[i].glow, shirt.GetColor(Material::EMISSION_COLOR)) << i;
    EXPECT_EQ(fans[i].rnd, s.rnd_) << i;
    EXPECT_EQ(fans[i].seat, s.startPos) << i;
    // A hidden fan must not count as hopping, even if his figure's script is still enabled.
    EXPECT_EQ(fans[i].hops, fans[i].shown && s.Enabled()) << i;
    shown += fans[i].shown;
    hops += fans[i].hops;
  }
  // The comparisons above would also pass if all 60 fans were hidden or all shown, so these bounds
  // demand a real mix.
  EXPECT_GT(shown, 10);
  EXPECT_LT(shown, 50);
  EXPECT_GT(hops, 3) << "some of the shown fans sit beyond z = 65";
}

// The block of vertices of one fan in a merged mesh: the shape moved to `at`, in one colour.
void ExpectFanBlock(const Mesh& merged, size_t block, const Mesh& shape, Vector3 at, Color color) {
  // Fans lie back to back, nv vertices each: with a 100-vertex shape, block 2 is vertices 200 to
  // 299. The size is asserted first because the loop indexes straight into the merged arrays.
  const size_t nv = shape.VertexCount();
  ASSERT_GE(merged.VertexCount(), (block + 1) * nv);
  for (size_t v = 0; v < nv; ++v) {
    size_t k = block * nv + v;
    ASSERT_EQ(merged.Colors()[k], color) << "fan " << block << " vertex " << v;
    ASSERT_EQ(merged.Positions()[k], at + shape.Positions()[v]) << "fan " << block << " vertex " << v;
    ASSERT_EQ(merged.Normals()[k], shape.Normals()[v]);
  }
  // Indices are shifted by the vertices of the blocks before: index 5 of a 100-vertex shape
  // becomes 205 in block 2.
  for (size_t t = 0; t < shape.Indices().size(); ++t)
    ASSERT_EQ(merged.Indices()[block * shape.Indices().size() + t], block * nv + shape.Indices()[t]);
}

TEST_F(CrowdTest, TheMergedMeshesHoldEveryShownFanInHisColours) {
  CrowdScene scene(true);
  scene.engine.Step();
  const Crowd& crowd = *scene.crowd;
  for (bool hopping : {false, true}) {
    const MeshRenderer* bodies = hopping ? crowd.HoppingBodies() : crowd.StillBodies();
    const MeshRenderer* heads = hopping ? crowd.HoppingHeads() : crowd.StillHeads();
    ASSERT_TRUE(bodies->GetMesh() && heads->GetMesh()) << hopping;
    // Counts only the fans in this pair of meshes, in the order of Fans(). If fan 0 is hidden, 1
    // and 3 are still and 2 hops, the still meshes hold fan 1 as block 0 and fan 3 as block 1.
    size_t block = 0;
    for (const Crowd::Fan& fan : crowd.Fans()) {
      if (!fan.shown || fan.hops != hopping) continue;
      ExpectFanBlock(*bodies->GetMesh(), block, *scene.body, fan.seat, fan.shirt);
      ExpectFanBlock(*heads->GetMesh(), block, *scene.head, fan.seat + scene.headOffset, fan.skin);
      ++block;
    }
    // The block checks accept a mesh that is too long, so the exact total is what catches surplus
    // fans.
    EXPECT_EQ(bodies->GetMesh()->VertexCount(), block * scene.body->VertexCount())
        << "hidden fans are left out";
    EXPECT_EQ(heads->GetMesh()->VertexCount(), block * scene.head->VertexCount());
    // Drawn white, so the vertex colours are the fans' own; the shirts glow by a sixth of theirs.
    EXPECT_EQ(bodies->CurrentMaterial().GetColor(), Color::White());
    EXPECT_FLOAT_EQ(bodies->CurrentMaterial().VertexEmission(), 1.0f / 6.0f);
    EXPECT_EQ(heads->CurrentMaterial().GetColor(), Color::White());
    EXPECT_EQ(heads->CurrentMaterial().VertexEmission(), 0.0f);
  }
}

TEST_F(CrowdTest, TheHoppingFansMeshesFollowThemWhileTheStateIsOne) {
  CrowdScene scene(true);
  scene.engine.Step();
  const Crowd& crowd = *scene.crowd;
  // Holding these pointers keeps the first meshes alive, so a new mesh cannot reuse their address
  // and pointer equality really means the same mesh.
  const std::shared_ptr<const Mesh> still = crowd.StillBodies()->GetMesh();
  const std::shared_ptr<const Mesh> resting = crowd.HoppingBodies()->GetMesh();
  scene.engine.Step(20);
  EXPECT_EQ(crowd.HoppingBodies()->GetMesh(), resting) << "in state 0 nobody hops";

  LevelManager::gameState = 1;
  scene.engine.Step(20);
  EXPECT_GT(crowd.timer, 0.0f);
  EXPECT_EQ(crowd.StillBodies()->GetMesh(), still) << "the still fans' mesh is made once";
  // Fetched after the stepping, so the check is on the meshes the renderers hold now.
  const Mesh& bodies = *crowd.HoppingBodies()->GetMesh();
  const Mesh& heads = *crowd.HoppingHeads()->GetMesh();
  size_t block = 0;
  int lifted = 0;
  for (size_t i = 0; i < crowd.Fans().size(); ++i) {
    const Crowd::Fan& fan = crowd.Fans()[i];
    if (!fan.hops) continue;
    // FanPosition takes the index in Fans(), while block counts hopping fans only, so the two must
    // be kept apart.
    Vector3 now = crowd.FanPosition(i);
    lifted += now.y > fan.seat.y + 0.01f;
    ExpectFanBlock(bodies, block, *scene.body, now, fan.shirt);
    ExpectFanBlock(heads, block, *scene.head, now + scene.headOffset, fan.skin);
    ++block;
  }
  EXPECT_GT(lifted, 0) << "after a third of a second of hopping, fans are off their seats";
}

TEST_F(CrowdTest, HeadlessNothingIsBuilt) {
  CrowdScene scene(false);
  scene.engine.Step();
  LevelManager::gameState = 1;
  scene.engine.Step(20);
  const Crowd& crowd = *scene.crowd;
  // The advancing timer proves the script ran in state 1, so the null meshes below are not just
  // the result of an idle crowd.
  EXPECT_GT(crowd.timer, 0.0f) << "the fans still hop";
  for (const MeshRenderer* part :
       {crowd.StillBodies(), crowd.StillHeads(), crowd.HoppingBodies(), crowd.HoppingHeads()})
    EXPECT_EQ(part->GetMesh(), nullptr) << part->Object().Name();
}

}  // namespace
