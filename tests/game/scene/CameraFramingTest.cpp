// What the main camera frames on phones of several shapes, through its own projection (the one
// taps are picked with): every teammate stays on screen, and a 9:16 screen sees exactly what it
// always did.

#include <cmath>
#include <string>

#include "engine/anim/HumanRig.h"

#include "GameFixture.h"

using namespace engine;

namespace gametest {
namespace {

struct Screen {
  int width, height;
};

class CameraFraming : public GameFixture {
 protected:
  EngineConfig MakeConfig() override {
    EngineConfig c = HeadlessConfig();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    return c;
  }
  void Reopen(Screen s) {
    TearDown();
    screen = s;
    SetUp();
  }
  // A teammate's whole figure, feet to helmet and shoulder to shoulder, inside the screen with
  // a small margin, and in front of the camera.
  void ExpectOnScreen(SceneObject& mate, const char* when) {
    Camera* cam = FindMainCamera(E());
    ASSERT_NE(cam, nullptr);
    const float hip = HumanRig::HipHeight();
    const float margin = 0.02f * static_cast<float>(screen.width);
    Vector3 right = cam->Object().Rotation() * Vector3::Right();
    for (Vector3 offset : {Vector3(0, -hip, 0), Vector3(0, 0.9f, 0), right * 0.45f, right * -0.45f}) {
      Vector3 p = cam->WorldToScreenPoint(mate.Position() + offset);
      SCOPED_TRACE(mate.Name() + " " + when + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
      EXPECT_GT(p.z, cam->nearClip);
      EXPECT_GE(p.x, margin);
      EXPECT_LE(p.x, static_cast<float>(screen.width) - margin);
      EXPECT_GE(p.y, margin);
      EXPECT_LE(p.y, static_cast<float>(screen.height) - margin);
    }
  }
  Screen screen{540, 960};
};

TEST_F(CameraFraming, EveryTeammateIsOnScreenInTheLineUpAndAsThePlayStarts) {
  const Screen screens[] = {{540, 960}, {1080, 2244}, {720, 1280}, {616, 1280}};
  for (Screen s : screens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    Reopen(s);
    StartInMatch();
    for (int i = 1; i <= 5; ++i) ExpectOnScreen(*Teammate(i), "in the line-up");
    // The play starts with a pass to the teammate on the far right; a second into it, all five
    // are still in the picture.
    TapOn(*Teammate(3));
    E().Step();
    ASSERT_TRUE(PC().levelStarted);
    for (int f = 0; f < 60; ++f) E().Step();
    for (int i = 1; i <= 5; ++i)
      if (SceneObject* mate = Teammate(i)) ExpectOnScreen(*mate, "as the play starts");
  }
}

TEST_F(CameraFraming, ANineBySixteenScreenKeepsItsVerticalAngleAndANarrowerOneItsWidth) {
  struct Case {
    Screen screen;
    bool heldWidth;
  } cases[] = {{{540, 960}, false},
               {{720, 1280}, false},
               {{1280, 720}, false},
               {{1080, 2244}, true},
               {{616, 1280}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
    Reopen(c.screen);
    StartInMatch();
    Camera* cam = FindMainCamera(E());
    ASSERT_NE(cam, nullptr);
    float tanV = std::tan(cam->VerticalFieldOfView() * DEG2RAD * 0.5f);
    float tanSet = std::tan(cam->fieldOfView * DEG2RAD * 0.5f);
    if (c.heldWidth) {
      // Half the screen's width spans what it spans on a 9:16 screen.
      EXPECT_NEAR(tanV * cam->Aspect(), tanSet * 9.0f / 16.0f, 1e-5f);
    } else {
      EXPECT_EQ(cam->VerticalFieldOfView(), cam->fieldOfView);
    }
    // The edge pixel's ray goes through the projected edge: picking and drawing agree.
    Ray edge = cam->ScreenPointToRay({static_cast<float>(c.screen.width), c.screen.height * 0.5f});
    Vector3 back = cam->WorldToScreenPoint(edge.GetPoint(20.0f));
    EXPECT_NEAR(back.x, static_cast<float>(c.screen.width), 0.05f);
  }
}

}  // namespace
}  // namespace gametest
