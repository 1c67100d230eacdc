// The mark over the ball carrier, on the real scene, headless: over the carrier's helmet and on
// screen while he holds the ball, gone while the pass is in the air, over the receiver once he
// has caught it.

#include "engine/render/MeshRenderer.h"
#include "game/offense/CarrierMarker.h"

#include "GameFixture.h"

using namespace engine;

namespace gametest {
namespace {

class CarrierMark : public GameFixture {
 protected:
  game::CarrierMarker& Marker() { return *E().FindFirst<game::CarrierMarker>(); }
  bool Drawn() {
    MeshRenderer* mr = Marker().Object().GetComponentInHierarchy<MeshRenderer>();
    return mr && mr->Enabled() && mr->Object().ActiveInHierarchy();
  }
  void ExpectOver(SceneObject& carrier) {
    SCOPED_TRACE(carrier.Name());
    ASSERT_TRUE(Drawn());
    Vector3 mark = Marker().Object().Position();
    EXPECT_NEAR(mark.x, carrier.Position().x, 1e-4f);
    EXPECT_NEAR(mark.z, carrier.Position().z, 1e-4f);
    EXPECT_GT(mark.y, carrier.Position().y + 1.1f);  // over the helmet
    EXPECT_LT(mark.y, carrier.Position().y + 1.8f);  // and still beside him
    Camera* cam = FindMainCamera(E());
    Vector3 onScreen = cam->WorldToScreenPoint(mark);
    Vector3 feet = cam->WorldToScreenPoint(carrier.Position());
    EXPECT_GT(onScreen.y, feet.y);
    EXPECT_GT(onScreen.x, 0.0f);
    EXPECT_LT(onScreen.x, static_cast<float>(E().GetInput().ScreenWidth()));
    EXPECT_LT(onScreen.y, static_cast<float>(E().GetInput().ScreenHeight()));
  }
};

TEST_F(CarrierMark, FollowsTheBallFromHandToHand) {
  StartInMatch();
  E().Step();
  ExpectOver(*PC().curHolder);  // in the line-up
  SceneObject* receiver = Teammate(3);
  TapOn(*receiver);
  ASSERT_TRUE(E().RunUntil([&] { return PC().ballFlying; }, 5));
  E().Step();
  EXPECT_FALSE(Drawn()) << "a pass in the air has no carrier";
  ASSERT_TRUE(E().RunUntil([&] { return !PC().ballFlying; }, 240));
  E().Step();
  ASSERT_EQ(PC().curHolder.Get(), receiver);
  ExpectOver(*receiver);
}

}  // namespace
}  // namespace gametest
