// The match's screens where the plays meet them: what the scored panel says, and the hints of
// the pre-play screen and of the field-goal aim.

#include "engine/anim/AnimationController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include "GameFixture.h"

using namespace engine;
using game::LevelManager;

namespace gametest {
namespace {

class MatchScreens : public GameFixture {
 protected:
  TextLabel& WinTitle() { return *LM().win->Object().FindChild("Card/Title")->GetComponent<TextLabel>(); }
  bool Shown(const Handle<PanelGroup>& p) { return p->Object().ActiveInHierarchy() && p->Alpha() > 0.0f; }

  // Aims with a full bar until the shot tap would be taken.
  void AimReady() {
    StartInMatch();
    TapOn(*Teammate(1));
    E().Step();
    PC().energy = 1.0f;
    PC().energyMax = 1.0f;
    PC().StartAiming();
    ASSERT_TRUE(E().RunUntil([&] { return PC().animSpeedK > 0.75f; }, 600));
  }
};

TEST_F(MatchScreens, TheScoredPanelSaysATouchdown) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  PC().Object().SetPosition({0, 0, 95.5f});
  ASSERT_TRUE(E().RunUntil([&] { return LevelManager::gameState != 0; }, 120));
  EXPECT_EQ(LevelManager::yourScore, 2);
  EXPECT_EQ(WinTitle().Text(), "TOUCHDOWN!");
}

TEST_F(MatchScreens, TheScoredPanelSaysAFieldGoalAndTheShotHintComesAndGoes) {
  AimReady();
  E().Step();
  EXPECT_TRUE(LM().TapShoot->Object().ActiveSelf()) << "the aim is ready: the shot hint comes";
  E().Step(60);  // half a second of a quarter-speed game
  EXPECT_GT(LM().TapShoot->Alpha(), 0.0f);
  TapNothing();
  E().Step();
  ASSERT_TRUE(PC().shotGoal);
  Teammate(1)->GetComponentInHierarchy<AnimationController>()->FireEvent("ThrowBall");
  E().Step(40);
  EXPECT_FALSE(LM().TapShoot->Object().ActiveSelf()) << "gone with the shot";
  // Through the posts.
  auto* volume = E().FindObject("FieldGoalVolume")->GetComponent<BoxCollider>();
  PhysicsWorld::Of(E())->FireTriggerEnter(*PC().ball->GetComponent<MeshCollider>(), *volume);
  EXPECT_EQ(LevelManager::gameState, 1);
  EXPECT_EQ(LevelManager::yourScore, 1);
  EXPECT_EQ(WinTitle().Text(), "FIELD GOAL!");
  // The next score of the same load would say its own (the title is set, not kept).
  LM().win->Object().SetActive(false);
  LM().WinMenu(false);
  EXPECT_EQ(WinTitle().Text(), "TOUCHDOWN!");
}

TEST_F(MatchScreens, ThePassHintPointsAtAVisibleReceiverInTheFirstLevelUntilTheFirstTap) {
  StartInMatch(1);
  E().Step(30);
  ASSERT_TRUE(Shown(LM().Arrow));
  // The arrow's tip is over a teammate's head, clear of the pre-play card.
  SceneObject& pointer = *LM().Arrow->Object().FindChild("Pointer");
  Vector2 tip{pointer.Position().x, pointer.Position().y};
  Camera* cam = FindMainCamera(E());
  SceneObject* receiver = nullptr;
  for (int i = 1; i <= 4; ++i) {
    Vector3 head = cam->WorldToScreenPoint(Teammate(i)->Position() + Vector3(0, 1.4f, 0));
    if ((Vector2{head.x, head.y} - tip).Magnitude() < 1.0f) receiver = Teammate(i);
  }
  ASSERT_NE(receiver, nullptr) << "pointer at " << tip.x << ", " << tip.y;
  ScreenRect card = LM().gameMenu->Object().FindChild("Card")->GetComponent<UiRect>()->ScreenBounds();
  EXPECT_FALSE(card.Contains(tip.x, tip.y));
  EXPECT_TRUE(LM().TDHelper->Object().ActiveInHierarchy())
      << "the touchdown-run hint is on the pre-play screen";
  EXPECT_FLOAT_EQ(LM().TDHelper->Alpha(), 1.0f);

  TapOn(*receiver);
  E().Step(45);
  EXPECT_FALSE(LM().Arrow->Object().ActiveSelf()) << "the first tap takes it away";
  EXPECT_FALSE(LM().TDHelper->Object().ActiveSelf());
}

TEST_F(MatchScreens, NoPassHintPastTheFirstLevelOrAfterAPoint) {
  struct Case {
    int level, yourScore;
  } cases[] = {{3, 0}, {1, 2}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    LevelManager::yourScore = c.yourScore;
    StartInMatch(c.level);
    E().Step(30);
    EXPECT_FALSE(LM().Arrow->Object().ActiveSelf()) << c.level << " " << c.yourScore;
  }
}

}  // namespace
}  // namespace gametest
