// UI costs per frame, headless: laying out and building the draw list of a busy HUD (30 labels
// with outline or shadow, 30 images, two nested panel groups), one pointer hit test, the
// per-frame rectangle sync, and loading the font with its largest atlas.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/ui/Font.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Without the asset directory macro the system font is used, so timings of two builds compare only
// if both end up with the same font file.
std::string FontPath() {
#ifdef GD_DEFAULT_ASSET_DIR
  return std::string(GD_DEFAULT_ASSET_DIR) + "/" + UiSystem::FONT_FILE;
#else
  return UiSystem::SYSTEM_FONT;
#endif
}

// Each benchmark that needs a HUD builds its own. The engine takes ownership of the UiSystem in
// AddModule and `ui` only points at it, so the pointer must not outlive the Hud.
struct Hud {
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 1080;
    c.screenHeight = 2244;
    return c;
  }()};
  UiSystem* ui;
  Hud() {
    ui = engine.AddModule(std::make_unique<UiSystem>(engine, UiConfig{FontPath(), true}));
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<UiRoot>();
    SceneObject* outer = engine.CreateObject("Screens", canvas);
    outer->AddComponent<UiRect>()->Stretch();
    outer->AddComponent<PanelGroup>()->SetAlpha(0.9f);
    SceneObject* inner = engine.CreateObject("Panel", outer);
    inner->AddComponent<UiRect>()->Stretch(40);
    inner->AddComponent<PanelGroup>();
    for (int i = 0; i < 30; ++i) {
      // Rows are 60 apart and plates 56 high, which leaves a gap of 4; y runs from 900 in row 0 to
      // 900 - 60 * 29 = -840 in row 29.
      float y = 900.0f - 60.0f * static_cast<float>(i);
      SceneObject* img = engine.CreateObject("Plate" + std::to_string(i), inner);
      img->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0, y}, {900, 56});
      auto* image = img->AddComponent<ImageWidget>();
      // Odd rows pair a horizontal fill with a shadowed caption, even rows a radial fill with an
      // outlined one. The amount below goes from 0.3 to 0.88, so no plate is completely filled.
      image->SetFillMethod(i % 2 ? FillMethod::Horizontal : FillMethod::Radial360);
      image->SetFillAmount(0.3f + 0.02f * static_cast<float>(i));
      SceneObject* txt = engine.CreateObject("Caption" + std::to_string(i), img);
      txt->AddComponent<UiRect>()->Stretch();
      auto* label = txt->AddComponent<TextLabel>();
      label->SetText("ROUND " + std::to_string(i) + " : WON");
      label->SetFontSize(44);
      label->SetAlignment(TextAlignment::MiddleCenter);
      label->SetEffect(i % 2 ? TextEffect::Shadow : TextEffect::Outline);
    }
    engine.Step();
    ui->BuildDrawList();  // packs the atlas outside the timing
  }
};

void BM_BuildDrawList(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) {
    // The engine is not stepped between iterations, so the same HUD is built again each time; the
    // counters are read from the last list.
    hud.ui->BuildDrawList();
    benchmark::DoNotOptimize(hud.ui->DrawList().vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(hud.ui->DrawList().vertices.size());
  state.counters["commands"] = static_cast<double>(hud.ui->DrawList().cmds.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  Hud hud;
  // Near the middle of the 1080 x 2244 screen, whose centre is (540, 1122).
  for (auto _ : state) benchmark::DoNotOptimize(hud.ui->HitTest({540, 1100}));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void BM_Layout(benchmark::State& state) {
  Hud hud;
  // No widget is changed between passes, so this times a layout of an unchanged tree.
  for (auto _ : state) hud.ui->Layout();
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMicrosecond);

void BM_LoadFontAndPackLargestAtlas(benchmark::State& state) {
  Log log;
  for (auto _ : state) {
    // Loaded inside the loop, so that each iteration starts with a new font and pays for its
    // atlas. The last argument is the one called `baked` in the next benchmark; false has the
    // atlas packed here.
    auto font = Font::Load(FontPath(), log, false);
    benchmark::DoNotOptimize(font->AtlasFor(200.0f));
  }
}
BENCHMARK(BM_LoadFontAndPackLargestAtlas)->Unit(benchmark::kMillisecond);

// What the first frame does: every size class, packed here (0) or read from the build's baked
// files (1).
void BM_LoadFontAndEveryAtlas(benchmark::State& state) {
  Log log;
  const bool baked = state.range(0) != 0;
  for (auto _ : state) {
    auto font = Font::Load(FontPath(), log, baked);
    for (float px : {20.0f, 60.0f, 200.0f}) benchmark::DoNotOptimize(font->AtlasFor(px));
  }
}
BENCHMARK(BM_LoadFontAndEveryAtlas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
