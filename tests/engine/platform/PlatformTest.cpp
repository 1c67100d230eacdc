/*
 * Runs the real Platform on a small offscreen surface and checks what reaches the Engine. The
 * tests put SDL events into SDL's own queue, run a fixed number of frames with a fixed frame time,
 * and then read the engine's input, time and pause state. Events wait in the queue until the next
 * Run, so the order of pushing and running decides which frame sees them. Run returns the number
 * of frames it ran, which the tests on quitting use to show when a run ended.
 */
#include <SDL.h>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/core/Script.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// Keeps the calls in order, so comparing the whole list also catches a repeated or an extra call.
class PauseRecorder : public Script {
 public:
  void OnPause(bool paused) override { calls.push_back(paused); }
  std::vector<bool> calls;
};

class PlatformTest : public ::testing::Test {
 protected:
  // A skip raised in SetUp keeps the test body from running, so the bodies can rely on an open
  // platform. Capture goes on first so that it also covers what Open logs.
  void SetUp() override {
    engine.GetLog().SetCapture(true);
    if (!platform.Open(engine, {320, 200, true, "platform test"}))
      GTEST_SKIP() << "no offscreen GL context could be made (no EGL / offscreen driver here)";
  }
  // SDL_PushEvent gives 1 when the event was queued, 0 when it was filtered out and a negative
  // number on an error. A failed ASSERT leaves only this helper; the test that called it runs on.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void PushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    // The event carries the id of the window under test, as a real one from SDL would.
    e.window.windowID = platform.WindowId();
    Push(e);
  }
  void PushButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  // Finger positions are fractions of the window from 0 to 1, unlike the mouse positions of
  // PushButton, which are in window units.
  void PushFinger(Uint32 type, SDL_TouchID touch, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }

  // Members are destroyed in reverse order, so engine goes first, while platform still exists.
  Platform platform;
  Engine engine;
};

TEST_F(PlatformTest, OffscreenSurfaceHasTheRequestedSizeAndAnEs3Context) {
  EXPECT_EQ(platform.VideoDriver(), "offscreen");
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // minor version open.
  EXPECT_EQ(platform.GlVersion().rfind("OpenGL ES 3", 0), 0u) << platform.GlVersion();
  EXPECT_EQ(engine.GetInput().ScreenWidth(), 320);
  EXPECT_EQ(engine.GetInput().ScreenHeight(), 200);
}

TEST_F(PlatformTest, FixedFrameTimeRunsExactlyTheFramesAsked) {
  EXPECT_EQ(platform.Run(engine, RunOptions::Fixed(5, 0.02, false)), 5);
  EXPECT_EQ(engine.GetTime().FrameCount(), 5);
  // 5 frames of 0.02 s make 0.1 s; the clock follows the fixed step and not the real time the
  // frames took.
  EXPECT_NEAR(engine.GetTime().TimeSinceStartPrecise(), 0.1, 1e-9);
  EXPECT_TRUE(platform.FramePixels().empty()) << "nothing captured unless asked";
  // The second run returns its own 2 frames, not the 7 the engine has counted by then.
  EXPECT_EQ(platform.Run(engine, RunOptions::Fixed(2, 0.02, true)), 2);
  EXPECT_EQ(platform.FrameWidth(), 320);
  EXPECT_EQ(platform.FramePixels().size(), 320u * 200u * 4u);
}

TEST_F(PlatformTest, UntilEndsTheRunAfterTheFrameThatSatisfiesIt) {
  auto fourth = [&] { return engine.GetTime().FrameCount() == 4; };
  // With -1 as the frame count the predicate is what ends the run; if it never came true, the test
  // would hang.
  EXPECT_EQ(platform.Run(engine, RunOptions::Fixed(-1, 0.02, true), fourth), 4);
  EXPECT_FALSE(platform.FramePixels().empty()) << "the last frame is the one captured";
}

TEST_F(PlatformTest, TouchAndItsMouseCopyGiveOnePressAtDrawablePixels) {
  // On the 320x200 surface, 0.25 of the width is x = 80 and 0.75 of the height is 150 from the
  // top. The engine counts y from the bottom, hence 200 - 150 = 50.
  PushFinger(SDL_FINGERDOWN, 42, 0.25f, 0.75f);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 80, 150);  // SDL's copy of the touch
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  EXPECT_TRUE(engine.GetInput().PointerPressedThisFrame());
  EXPECT_FLOAT_EQ(engine.GetInput().PointerPosition().x, 80.0f);
  EXPECT_FLOAT_EQ(engine.GetInput().PointerPosition().y, 50.0f) << "bottom-left origin";
  // Only the copy is released here. The finger is still down, so the pointer has to stay held
  // until SDL_FINGERUP.
  PushButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 80, 150);
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  EXPECT_TRUE(engine.GetInput().PointerHeld()) << "the copy's release does not lift the finger";
  PushFinger(SDL_FINGERUP, 42, 0.25f, 0.75f);
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  EXPECT_TRUE(engine.GetInput().PointerReleasedThisFrame());
  EXPECT_FALSE(engine.GetInput().PointerHeld());
}

TEST_F(PlatformTest, FocusLossPausesTheEngineAndScriptsHearIt) {
  // rec is a plain pointer into the engine's object, used only while the engine lives.
  auto* rec = engine.CreateObject("Recorder")->AddComponent<PauseRecorder>();
  // One frame before the focus loss lets the script start, so that it is running when the pause
  // arrives.
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  EXPECT_TRUE(engine.Paused());
  EXPECT_EQ(rec->calls, (std::vector<bool>{true})) << "the frame after the loss delivers the pause";
  PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  EXPECT_FALSE(engine.Paused());
  EXPECT_EQ(rec->calls, (std::vector<bool>{true, false}));
}

TEST_F(PlatformTest, TypedTextAndEditingKeysReachTheInputInOrder) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The last letter is two bytes in UTF-8, so this also checks that text beyond ASCII comes
  // through whole. snprintf keeps the copy within SDL's fixed array and ends it with a null.
  std::snprintf(text.text.text, sizeof(text.text.text), "%s", "Zo\xC3\xAB");
  Push(text);
  auto key = [&](SDL_Keycode k, Uint8 repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    Push(e);
  };
  key(SDLK_BACKSPACE, 0);
  key(SDLK_BACKSPACE, 1);  // held: repeats count
  key(SDLK_a, 0);          // not an editing key
  key(SDLK_RETURN, 0);
  key(SDLK_RETURN, 1);  // a held Enter confirms once
  key(SDLK_ESCAPE, 0);
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  const auto& events = engine.GetInput().TextEvents();
  // Seven events go in and five come out: the text, two backspaces, one Enter and one Escape. The
  // letter key and the repeated Enter are dropped. The ASSERT guards the indexing below.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].text, "Zo\xC3\xAB");
  EXPECT_EQ(events[1].key, Key::Backspace);
  EXPECT_EQ(events[2].key, Key::Backspace);
  EXPECT_EQ(events[3].key, Key::Enter);
  EXPECT_EQ(events[4].key, Key::Escape);
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  EXPECT_TRUE(engine.GetInput().TextEvents().empty()) << "each frame sees its own";
}

TEST_F(PlatformTest, TextInputIsOnOnlyWhileTheEngineAsksForIt) {
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  EXPECT_FALSE(SDL_IsTextInputActive()) << "off at start, even on a desktop";
  // The wish is only recorded here; the test looks at SDL's state after the next frame has run.
  engine.GetInput().SetTextInputWanted(true);
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  EXPECT_TRUE(SDL_IsTextInputActive());
  engine.GetInput().SetTextInputWanted(false);
  platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(PlatformTest, QuitEventEndsTheRunBeforeAnotherFrame) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  // The quit is queued before the run starts, so none of the 100 frames allowed is run.
  EXPECT_EQ(platform.Run(engine, RunOptions::Fixed(100, 1.0 / 60.0, false)), 0);
  EXPECT_TRUE(engine.QuitRequested());
}

namespace {
// A free function, because the scripts and the scene builder below have no access to the fixture's
// Push.
void PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// Fades a value a little every frame, and the close request arrives in its fifth frame.
struct Fader : Script {
  float alpha = 1.0f;
  TimedSequence Fade() {
    for (int frame = 1; alpha > 0.0f; ++frame) {
      alpha -= 0.05f;
      if (frame == 5) PushQuit();
      co_await WaitFrame{};
    }
  }
  void OnStart() override { StartSequence(Fade()); }
};

// Asks for a scene load in its third frame.
struct Loader : Script {
  int ticks = 0;
  void OnTick() override {
    // The test registers scene 1 with a builder that pushes the quit. Asked for in frame 3, the
    // load runs in frame 4, which is why that case expects 4 frames.
    if (++ticks == 3) GetEngine().LoadScene(1);
  }
};

// A pause screen's script: the request arrives in its third tick.
struct FrozenCloser : Script {
  int ticks = 0;
  // Without this the script would get no ticks once the game is frozen, and the quit would never
  // be pushed.
  bool TicksWhileFrozen() const override { return true; }
  void OnTick() override {
    if (++ticks == 3) PushQuit();
  }
};
}  // namespace

TEST_F(PlatformTest, ACloseRequestEndsTheRunOnTheFrameItArrivesWithTheStoreFlushed) {
  struct Case {
    const char* during;
    std::function<void(Engine&)> arrange;
    int64_t frames;  // the frame the request arrives in, the last one run
  } cases[] = {
      {"a scene load",
       [](Engine& e) {
         e.RegisterScene(1, [](Engine&) { PushQuit(); });
         e.CreateObject("Loader")->AddComponent<Loader>();
       },
       4},
      {"a fade", [](Engine& e) { e.CreateObject("Fader")->AddComponent<Fader>(); }, 5},
      {"a frozen game (the pause panel)",
       [](Engine& e) {
         e.CreateObject("Pause")->AddComponent<FrozenCloser>();
         // This step gives the first of the three ticks, so the third falls in the second frame of
         // Run and the case expects 2.
         e.Step();  // started and ticked once before the freeze
         e.SetFrozen(true);
       },
       2},
      {"the window's close control", [this](Engine&) { PushWindow(SDL_WINDOWEVENT_CLOSE); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.during);
    // SetUp opened the platform for the fixture's engine; each case needs it opened anew for an
    // engine of its own.
    platform.Close();
    Engine e;
    e.GetLog().SetCapture(true);
    auto store = std::make_unique<MemoryPreferences>();
    // The engine takes ownership of the store, so this raw pointer is kept to look into it and is
    // valid only while the engine holds the store.
    MemoryPreferences* prefs = store.get();
    e.SetPreferences(std::move(store));
    ASSERT_TRUE(platform.Open(e, {320, 200, true, "platform test"}));
    c.arrange(e);
    // Leaves an unflushed write behind, so the checks below can tell that ending the run flushed
    // it, and did so exactly once.
    prefs->SetInt("Progress", 3);
    EXPECT_EQ(platform.Run(e, RunOptions::Fixed(100, 1.0 / 60.0, false)), c.frames);
    EXPECT_TRUE(e.QuitRequested());
    EXPECT_EQ(prefs->FlushCount(), 1);
    EXPECT_TRUE(prefs->KeysWrittenSinceFlush().empty());
    // The case's engine is destroyed at the end of this pass, so the platform opened with it is
    // closed before that.
    platform.Close();
  }
}

TEST_F(PlatformTest, F11AndAltEnterToggleFullscreenAndAltEnterTypesNothing) {
  // Each key gets a frame of its own, so the text events read afterwards belong to the last key
  // alone.
  auto key = [&](SDL_Keycode k, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    Push(e);
    platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, false));
  };
  ASSERT_FALSE(platform.Fullscreen());
  key(SDLK_F11, 0);
  if (!platform.Fullscreen()) GTEST_SKIP() << "this video driver has no fullscreen";
  key(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(platform.Fullscreen());
  EXPECT_TRUE(engine.GetInput().TextEvents().empty()) << "a shortcut, not a confirmed entry";
  // Enter without Alt must do the opposite of the shortcut: leave the window mode alone and arrive
  // as a text event.
  key(SDLK_RETURN, 0);
  EXPECT_FALSE(platform.Fullscreen());
  ASSERT_EQ(engine.GetInput().TextEvents().size(), 1u);
  EXPECT_EQ(engine.GetInput().TextEvents()[0].key, Key::Enter);
}

TEST(PlatformClosedTest, RunWithoutOpenLogsAndReturns) {
  Engine engine;
  engine.GetLog().SetCapture(true);
  Platform platform;
  // A platform that was never opened refuses the run: 0 frames are returned, and the engine's own
  // count stays at 0 too.
  EXPECT_EQ(platform.Run(engine, RunOptions::Fixed(3, 0.02, false)), 0);
  EXPECT_TRUE(engine.GetLog().Contains("call Open first"));
  EXPECT_EQ(engine.GetTime().FrameCount(), 0);
}

}  // namespace
}  // namespace engine
