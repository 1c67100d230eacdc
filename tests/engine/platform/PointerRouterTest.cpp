/*
 * Feeds mouse and finger events straight into a PointerRouter and reads the result from the Input
 * it writes to, with no window or SDL involved. Events are given as stored functions, so a table
 * can describe a whole gesture. After the events of a frame, Input::Snapshot fixes what that frame
 * sees, and only then are the pointer's state or position checked. One test covers presses and
 * releases, the other the change of coordinates.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/platform/PointerRouter.h"

namespace engine {
namespace {

// What the game sees after each frame's snapshot.
struct Seen {
  // A press frame shows both pressed and held; a release frame shows released with held already
  // false.
  bool pressed, released, held;
};

struct Case {
  const char* name;
  // Each inner list is the events of one frame.
  std::vector<std::vector<std::function<void(PointerRouter&)>>> frames;
  // One entry for each list in frames, in the same order.
  std::vector<Seen> expected;
};

using Ev = std::function<void(PointerRouter&)>;
// The arguments are captured by value, since the event runs later, when the table is walked.
// fromTouch marks a mouse event that SDL made out of a touch, and left = false stands for another
// button.
Ev MouseDown(float x = 10, float y = 10, bool fromTouch = false, bool left = true) {
  return [=](PointerRouter& p) { p.MouseDown(left, x, y, fromTouch); };
}
Ev MouseUp(float x = 10, float y = 10, bool fromTouch = false, bool left = true) {
  return [=](PointerRouter& p) { p.MouseUp(left, x, y, fromTouch); };
}
// The finger always lands in the middle, as these cases look only at presses; fromMouse marks a
// touch made out of a mouse event.
Ev FingerDown(int64_t id, bool fromMouse = false) {
  return [=](PointerRouter& p) { p.FingerDown(id, 0.5f, 0.5f, fromMouse); };
}
Ev FingerUp(int64_t id, bool fromMouse = false) {
  return [=](PointerRouter& p) { p.FingerUp(id, 0.5f, 0.5f, fromMouse); };
}
Ev Cancel() {
  return [](PointerRouter& p) { p.Cancel(); };
}

TEST(PointerRouterTest, OnePressPerGestureWhicheverDeviceAndCopiesItMakes) {
  const Case cases[] = {
      {"mouse click", {{MouseDown()}, {MouseUp()}}, {{true, false, true}, {false, true, false}}},
      {"touch with its mouse copy",
       {{FingerDown(1), MouseDown(10, 10, true)}, {FingerUp(1), MouseUp(10, 10, true)}},
       {{true, false, true}, {false, true, false}}},
      {"mouse with its touch copy",
       {{MouseDown(), FingerDown(7, true)}, {FingerUp(7, true), MouseUp()}},
       {{true, false, true}, {false, true, false}}},
      {"second finger is ignored, only the first lifts the pointer",
       {{FingerDown(1)}, {FingerDown(2)}, {FingerUp(2)}, {FingerUp(1)}},
       {{true, false, true}, {false, false, true}, {false, false, true}, {false, true, false}}},
      {"right button does nothing",
       {{MouseDown(10, 10, false, false)}, {MouseUp(10, 10, false, false)}},
       {{false, false, false}, {false, false, false}}},
      {"mouse while a finger holds the pointer",
       {{FingerDown(3)}, {MouseDown(), MouseUp()}, {FingerUp(3)}},
       {{true, false, true}, {false, false, true}, {false, true, false}}},
      {"focus lost while held releases",
       {{MouseDown()}, {Cancel()}, {MouseUp()}},
       {{true, false, true}, {false, true, false}, {false, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    // A new Input and router for each case, so a pointer left held by one case cannot leak into
    // the next.
    PointerRouter router(input);
    // Window and drawable have the same size here, so mouse positions are not scaled.
    router.SetSizes(100, 200, 100, 200);
    // Stops before the loop, which would otherwise read past the end of expected.
    ASSERT_EQ(c.frames.size(), c.expected.size());
    for (size_t f = 0; f < c.frames.size(); ++f) {
      // The whole frame's events go in before the snapshot. That is how a touch and its mouse copy
      // in one frame can be shown to give a single press.
      for (const auto& ev : c.frames[f]) ev(router);
      input.Snapshot();
      SCOPED_TRACE("frame " + std::to_string(f));
      EXPECT_EQ(input.PointerPressedThisFrame(), c.expected[f].pressed);
      EXPECT_EQ(input.PointerReleasedThisFrame(), c.expected[f].released);
      EXPECT_EQ(input.PointerHeld(), c.expected[f].held);
    }
  }
}

TEST(PointerRouterTest, PositionsBecomeDrawablePixelsFromTheBottomLeft) {
  Input input;
  PointerRouter router(input);
  // A high-DPI window: 270x480 units, 540x960 pixels.
  router.SetSizes(270, 480, 540, 960);
  // The cases share one router and depend on their order: finger 1 goes down in the fourth and is
  // never lifted, so the last two can show that neither another finger nor the mouse moves the
  // pointer.
  const struct {
    const char* name;
    Ev event;
    Vector2 want;
  } cases[] = {
      {"mouse at the top-left corner", [](PointerRouter& p) { p.MouseMove(0, 0, false); }, {0, 960}},
      {"mouse near the bottom-right", [](PointerRouter& p) { p.MouseMove(270, 480, false); }, {540, 0}},
      {"mouse in the middle", [](PointerRouter& p) { p.MouseMove(135, 120, false); }, {270, 720}},
      {"finger at a quarter", [](PointerRouter& p) { p.FingerDown(1, 0.25f, 0.25f, false); }, {135, 720}},
      {"finger moves", [](PointerRouter& p) { p.FingerMove(1, 0.5f, 1.0f, false); }, {270, 0}},
      {"another finger does not move it",
       [](PointerRouter& p) { p.FingerMove(2, 0.9f, 0.9f, false); },
       {270, 0}},
      {"hover mouse cannot move a held finger", [](PointerRouter& p) { p.MouseMove(0, 0, false); }, {270, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.event(router);
    input.Snapshot();
    EXPECT_FLOAT_EQ(input.PointerPosition().x, c.want.x);
    EXPECT_FLOAT_EQ(input.PointerPosition().y, c.want.y);
  }
}

}  // namespace
}  // namespace engine
