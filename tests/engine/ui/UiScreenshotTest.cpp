// Draws a small HUD offscreen (no display needed) through the real renderer and checks it:
// a label over a panel, a caption, and an energy bar image at half fill.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"

#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

constexpr int W = 360, H = 640;  // a third of the reference

struct Rgb {
  int r, g, b;
};
int Luma(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

class UiScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.GetLog().SetCapture(true);
    if (!platform.Open(engine, {W, H, true, "ui screenshot test"})) {
      auto errors = engine.GetLog().CapturedTexts(LogType::Error);
      GTEST_SKIP() << "no offscreen GL context could be made (no EGL / offscreen driver here): "
                   << (errors.empty() ? "" : errors.back());
    }
    renderer = engine.AddModule(std::make_unique<Renderer>(engine));
    ASSERT_TRUE(renderer->Ready());
    ui = engine.AddModule(std::make_unique<UiSystem>(engine, UiConfig{FontPath(), true}));
    ASSERT_NE(ui->GetFont(), nullptr);
    Build();
  }

  void Build() {
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<UiRoot>();

    SceneObject* panel = engine.CreateObject("Score panel", canvas);
    panel->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0, 300}, {960, 360});
    panel->AddComponent<ImageWidget>()->SetColor({0.1f, 0.2f, 0.45f, 1});
    panel->AddComponent<PanelGroup>()->SetAlpha(0.9f);
    SceneObject* text = engine.CreateObject("Score", panel);
    text->AddComponent<UiRect>()->Stretch();
    label = text->AddComponent<TextLabel>();
    label->SetText(LABEL);
    label->SetFontSize(80);
    label->SetAlignment(TextAlignment::MiddleCenter);
    label->SetEffect(TextEffect::Outline, {0, 0, 0, 0.9f}, 3);

    SceneObject* track = engine.CreateObject("Bar track", canvas);
    track->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0, -200}, {900, 120});
    track->AddComponent<ImageWidget>()->SetColor({0.35f, 0.35f, 0.38f, 1});
    SceneObject* filler = engine.CreateObject("Bar filler", track);
    filler->AddComponent<UiRect>()->Stretch();
    engine.GetAssets().AddSprite("Test/Orange", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    auto* fill = filler->AddComponent<ImageWidget>();
    fill->SetSprite(engine.GetAssets().GetSprite("Test/Orange"));
    fill->SetColor({1.0f, 0.55f, 0.1f, 1});
    fill->SetFillMethod(FillMethod::Horizontal);
    fill->SetFillAmount(0.5f);

    SceneObject* captionObj = engine.CreateObject("Caption", canvas);
    captionObj->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0, -320}, {1000, 80});
    caption = captionObj->AddComponent<TextLabel>();
    caption->SetText("TAP THE BALL TO SCORE");
    caption->SetFontSize(48);
    caption->SetAlignment(TextAlignment::MiddleCenter);
    caption->SetEffect(TextEffect::Shadow, {0, 0, 0, 0.8f}, 3);
  }

  Rgb At(int x, int y) const {
    auto p = platform.PixelAt(x, y);
    return {p[0], p[1], p[2]};
  }
  // Bounds of the bright (text) pixels inside a screen box.
  ScreenRect BrightBounds(int x0, int y0, int x1, int y1, int* count) const {
    ScreenRect r{1e9f, 1e9f, -1e9f, -1e9f};
    *count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Luma(At(x, y)) > 200) {
          ++*count;
          r.xMin = std::min(r.xMin, static_cast<float>(x));
          r.xMax = std::max(r.xMax, static_cast<float>(x));
          r.yMin = std::min(r.yMin, static_cast<float>(y));
          r.yMax = std::max(r.yMax, static_cast<float>(y));
        }
    return r;
  }

  static constexpr const char* LABEL = "TOUCHDOWN! 2 : 1";
  Platform platform;  // outlives the engine and its renderer
  Engine engine{Screen(W, H)};
  Renderer* renderer = nullptr;
  UiSystem* ui = nullptr;
  TextLabel* label = nullptr;
  TextLabel* caption = nullptr;
};

}  // namespace

TEST_F(UiScreenshot, LabelAndHalfFilledBarLookRight) {
  ASSERT_EQ(platform.Run(engine, {1, 1.0 / 60.0, true}), 1);
  std::string dir = ::testing::TempDir();
  if (const char* keep = std::getenv("GD_SCREENSHOT_DIR")) dir = keep;
  std::string path = (std::filesystem::path(dir) / "ui_hud.png").string();
  EXPECT_TRUE(platform.SaveScreenshot(path)) << path;

  // The bar (x 30..330, y 233..273 on screen): orange up to the middle, the track after it.
  Rgb filled = At(100, 253), empty = At(260, 253);
  EXPECT_GT(filled.r, 230);
  EXPECT_NEAR(filled.g, 140, 6);
  EXPECT_LT(filled.b, 40);
  EXPECT_NEAR(empty.r, 89, 4);
  EXPECT_NEAR(empty.b, 97, 4);
  EXPECT_GT(Luma(At(178, 253)), Luma(At(183, 253)) + 40) << "the fill ends at half the bar";

  // The label: white ink centred in the panel (x 20..340, y 360..480), as wide as measured.
  int ink = 0;
  ScreenRect text = BrightBounds(20, 360, 340, 480, &ink);
  float expectedWidth = ui->GetFont()->MeasureWidth(LABEL, 80) / 3.0f;
  EXPECT_GT(ink, 400);
  EXPECT_NEAR(text.xMax - text.xMin, expectedWidth, expectedWidth * 0.08f);
  EXPECT_NEAR((text.xMin + text.xMax) / 2, 180, 4);
  EXPECT_NEAR((text.yMin + text.yMax) / 2, 420, 8);
  // Between the letters the panel shows through (the ink is glyphs, not a white slab).
  Rgb panel = At(30, 470);
  EXPECT_LT(panel.r, 60);
  EXPECT_GT(panel.b, 90);

  // The 16-pixel caption is there too, with its shadow below and right of the ink.
  int captionInk = 0;
  ScreenRect small = BrightBounds(0, 195, W, 232, &captionInk);
  EXPECT_GT(captionInk, 150);
  EXPECT_NEAR((small.xMin + small.xMax) / 2, 180, 4);
}

// A 3D view under the HUD, and one more image over the whole canvas: the renderer leaves the
// cameras out only when that image covers every pixel with one opaque colour.
TEST_F(UiScreenshot, TheViewIsLeftOutOnlyUnderAnOpaqueFullScreenImage) {
  SceneObject* camObj = engine.CreateObject("Camera");
  camObj->SetPosition({0, 0, -5});
  camObj->AddComponent<Camera>()->isMain = true;
  engine.CreateObject("Crate")->AddComponent<MeshRenderer>(Mesh::Box({2, 2, 2}),
                                                           std::make_shared<Material>());
  SceneObject* canvas = engine.FindObject("Canvas");
  SceneObject* cover = engine.CreateObject("Cover", canvas);
  UiRect* rect = cover->AddComponent<UiRect>();
  PanelGroup* group = cover->AddComponent<PanelGroup>();
  ImageWidget* image = cover->AddComponent<ImageWidget>();
  engine.GetAssets().AddSprite("Test/White", 2, 2, std::vector<uint8_t>(2 * 2 * 4, 255));
  const Color opaque{0.2f, 0.4f, 0.6f, 1};
  struct Case {
    const char* name;
    Color color;
    float groupAlpha;
    float inset;  // reference units; three make a pixel here
    bool sprite;
    bool halfFilled;
    bool covers;
  };
  const Case cases[] = {
      {"opaque plain colour over everything", opaque, 1, 0, false, false, true},
      {"past the screen's edges", opaque, 1, -30, false, false, true},
      {"a translucent dim", {0.2f, 0.4f, 0.6f, 0.6f}, 1, 0, false, false, false},
      {"opaque under a panel group fading in", opaque, 0.99f, 0, false, false, false},
      {"a pixel short of the edges", opaque, 1, 3, false, false, false},
      {"a sprite, which may hold see-through pixels", opaque, 1, 0, true, false, false},
      {"half filled", opaque, 1, 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rect->Stretch(c.inset);
    group->SetAlpha(c.groupAlpha);
    image->SetColor(c.color);
    image->SetSprite(c.sprite ? engine.GetAssets().GetSprite("Test/White") : nullptr);
    image->SetFillMethod(c.halfFilled ? FillMethod::Horizontal : FillMethod::None);
    image->SetFillAmount(c.halfFilled ? 0.5f : 1.0f);
    ui->InvalidateLayout();
    ASSERT_EQ(platform.Run(engine, {1, 1.0 / 60.0, true}), 1);
    const RenderStats& stats = renderer->LastFrameStats();
    EXPECT_EQ(stats.viewCovered, c.covers);
    EXPECT_EQ(stats.meshes, c.covers ? 0 : 1);
    if (c.covers)
      for (auto [x, y] : {std::pair{0, 0}, {W - 1, H - 1}, {W / 2, H / 2}}) {
        auto p = platform.PixelAt(x, y);
        EXPECT_NEAR(p[0], 51, 1);
        EXPECT_NEAR(p[1], 102, 1);
        EXPECT_NEAR(p[2], 153, 1);
      }
  }
}
