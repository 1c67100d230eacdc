#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
struct StepCounter : Script {
  int physics = 0;
  float physicsDt = 0;
  float frameDt = 0;
  void OnPhysicsTick() override {
    ++physics;
    physicsDt = GetEngine().GetTime().DeltaTime();
  }
  void OnTick() override { frameDt = GetEngine().GetTime().DeltaTime(); }
};
}  // namespace

TEST(Time, FixedStepAccumulatorIsExact) {
  struct Case {
    double dt;
    float scale;
    int frames;
    int steps;
  } cases[] = {
      {0.02, 1.0f, 500, 500},         // one step per frame, exactly
      {1.0 / 60.0, 1.0f, 600, 500},   // 10 s at 60 fps
      {1.0 / 60.0, 0.25f, 600, 125},  // a step about every 4.8 frames
      {0.02, 0.0f, 100, 0},
  };
  for (auto c : cases) {
    Engine e;
    e.SetFixedDt(c.dt);
    e.GetTime().SetTimeScale(c.scale);
    auto* s = e.CreateObject("S")->AddComponent<StepCounter>();
    e.Step(c.frames);
    EXPECT_EQ(s->physics, c.steps) << c.dt << " x" << c.scale;
    if (c.steps) {
      EXPECT_FLOAT_EQ(s->physicsDt, 0.02f);
    }
  }
}

TEST(Time, LongFramesAreClampedAndTimeScaleActsFromTheNextFrame) {
  Engine e;
  auto* s = e.CreateObject("S")->AddComponent<StepCounter>();
  e.Frame(2.0);
  EXPECT_FLOAT_EQ(e.GetTime().DeltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(e.GetTime().UnscaledDeltaTime(), 2.0f);
  EXPECT_EQ(s->physics, 16);  // at most a third of a second simulated
  e.GetTime().SetTimeScale(0.5f);
  EXPECT_FLOAT_EQ(e.GetTime().DeltaTime(), 1.0f / 3.0f);  // this frame is unchanged
  e.Frame(0.1);
  EXPECT_FLOAT_EQ(e.GetTime().DeltaTime(), 0.05f);
  EXPECT_NEAR(e.GetTime().TimeSinceStart(), 1.0f / 3.0f + 0.05f, 1e-6f);
  EXPECT_NEAR(e.GetTime().UnscaledTimeSinceStart(), 2.1f, 1e-6f);
  EXPECT_FLOAT_EQ(s->frameDt, 0.05f);
}

TEST(Time, TheFrameAfterAResumeIsClampedToOneTargetFrame) {
  Engine e;
  e.GetTime().SetTargetFrameRate(60);
  e.Frame(0.016);
  e.SetPaused(true);
  e.Frame(0.016);
  e.SetPaused(false);
  e.Frame(30.0);  // thirty seconds in the background
  EXPECT_NEAR(e.GetTime().UnscaledDeltaTime(), 1.0f / 60.0f, 1e-6f);
  e.Frame(0.5);
  EXPECT_FLOAT_EQ(e.GetTime().UnscaledDeltaTime(), 0.5f);
}

TEST(Input, PressedThisFrameIsTrueForExactlyOneFrame) {
  Engine e;
  Input& in = e.GetInput();
  in.TapAt({100, 200});
  e.Step();
  EXPECT_TRUE(in.PointerPressedThisFrame());
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_EQ(in.PointerPosition(), Vector2(100, 200));
  e.Step();
  EXPECT_FALSE(in.PointerPressedThisFrame());
  EXPECT_TRUE(in.PointerReleasedThisFrame());
  EXPECT_FALSE(in.PointerHeld());
  // A second finger while the first is held is no new press.
  in.PointerDown({1, 1});
  e.Step();
  in.PointerDown({2, 2});
  e.Step();
  EXPECT_FALSE(in.PointerPressedThisFrame());
  // Press and release between two frames still counts as a press.
  in.PointerUp({2, 2});
  e.Step();
  in.PointerDown({3, 3});
  in.PointerUp({3, 3});
  e.Step();
  EXPECT_TRUE(in.PointerPressedThisFrame());
  EXPECT_TRUE(in.PointerReleasedThisFrame());
  EXPECT_FALSE(in.PointerHeld());
}

// The observer sees, frame by frame, exactly what the snapshot applies: a tap's release one
// frame after its press, typed text with its keys, and nothing in a quiet frame.
TEST(Input, SnapshotObserverSeesEachFramesEventsBeforeTheyApply) {
  Engine e;
  Input& in = e.GetInput();
  std::vector<std::string> seen;
  in.SetSnapshotObserver([&](const std::vector<PointerEvent>& pointer, const std::vector<TextEvent>& text) {
    std::string frame = std::to_string(e.GetTime().FrameCount()) + ":";
    for (const PointerEvent& p : pointer) {
      const char* kind = p.kind == PointerEvent::Kind::Down ? "down"
                         : p.kind == PointerEvent::Kind::Up ? "up"
                                                            : "move";
      frame += std::string(" ") + kind + "(" + std::to_string(static_cast<int>(p.p.x)) + "," +
               std::to_string(static_cast<int>(p.p.y)) + ")";
    }
    for (const TextEvent& t : text) frame += t.key == Key::Enter ? " enter" : " '" + t.text + "'";
    // The press is not applied yet when the observer runs.
    if (!pointer.empty() && pointer[0].kind == PointerEvent::Kind::Down)
      frame += in.PointerHeld() ? " held" : "";
    seen.push_back(frame);
  });
  in.TapAt({10, 20});
  e.Step();
  in.PointerMove({5, 6});
  in.TypeText("ab");
  in.PressKey(Key::Enter);
  e.Step();
  e.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"1: down(10,20)", "2: up(10,20) move(5,6) 'ab' enter", "3:"}));
}

TEST(MainThread, CallbacksPostedFromAnotherThreadRunInTheNextFrame) {
  Engine e;
  int ran = 0;
  std::thread t([&] { e.MainThread().Post([&] { ++ran; }); });
  t.join();
  EXPECT_EQ(ran, 0);
  e.Step();
  EXPECT_EQ(ran, 1);
}
