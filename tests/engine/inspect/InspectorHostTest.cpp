// The inspector on a real offscreen ES 3 context: closed it leaves the frame as the game drew
// it; open it draws its window over the lower half and leaves the upper half alone.

#include <imgui.h>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/inspect/EnginePanels.h"
#include "engine/inspect/InspectorHost.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

constexpr int W = 240, H = 320;

class InspectorOffscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.GetLog().SetCapture(true);
    if (!platform.Open(engine, {W, H, true, "inspector test"}))
      GTEST_SKIP() << "no offscreen GL context here";
    // With no camera the renderer clears to the sky colour: a known background.
    engine.AddModule(std::make_unique<Renderer>(engine));
    host = engine.AddModule(std::make_unique<InspectorHost>(engine));
    ASSERT_TRUE(host->Ready()) << engine.GetLog().CapturedTexts(LogType::Error).size();
    AddEnginePanels(*host, engine);
    host->AddPanel("Text", [] { ImGui::TextUnformatted("a panel of the test"); });
  }
  std::array<uint8_t, 4> Frame() {
    EXPECT_EQ(platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, true)), 1);
    return platform.PixelAt(W / 2, H / 4);  // the lower half (origin bottom-left)
  }

  // The platform goes last: the renderer and the inspector free GL objects on its context.
  Platform platform;
  Engine engine;
  InspectorHost* host = nullptr;
};

}  // namespace

TEST_F(InspectorOffscreen, DrawsOnlyWhileOpenAndOnlyOverTheLowerHalf) {
  const std::array<uint8_t, 4> sky = Frame();
  EXPECT_GT(sky[2], 200);  // the renderer's clear colour is a light blue
  EXPECT_EQ(Frame(), sky) << "closed, the inspector must not draw";

  // Every tab, the engine's and a plain one, draws without a fault.
  for (const char* tab : {"Scene", "Frame", "Prefs", "Text"}) {
    ASSERT_TRUE(host->SelectPanel(tab));
    host->SetOpen(true);
    std::array<uint8_t, 4> open = Frame();
    EXPECT_LT(open[2], sky[2] - 60) << tab << ": the window's dark background covers the lower half";
    EXPECT_EQ(platform.PixelAt(W / 2, H - 8), sky) << tab << ": the upper half stays the game's";
  }
  EXPECT_FALSE(host->SelectPanel("Nothing"));
  host->Toggle();
  EXPECT_FALSE(host->IsOpen());
  EXPECT_EQ(Frame(), sky);
  EXPECT_TRUE(engine.GetLog().CapturedTexts(LogType::Error).empty());
}

// Without a current GL context there is nothing to draw on: the host says so and stays off.
TEST(Inspector, WithoutAContextStaysOffAndLetsEventsThrough) {
  Engine e;
  e.GetLog().SetCapture(true);
  InspectorHost host(e);
  EXPECT_FALSE(host.Ready());
  host.SetOpen(true);
  EXPECT_FALSE(host.IsOpen());
  EXPECT_TRUE(e.GetLog().Contains("Inspector: no current window and GL context"));
  int dummy = 0;
  EXPECT_FALSE(host.HandleEvent(&dummy));
}
