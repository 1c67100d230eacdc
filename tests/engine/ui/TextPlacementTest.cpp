#include <string>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Font.h"

#include "DrawGeometry.h"
#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// Draws a frame-time overlay in the top-left corner, as the game does, while `on`.
struct Overlay : Script {
  bool on = true;
  void OnGui() override {
    if (!on) return;
    const Input& in = GetEngine().GetInput();
    int w = in.ScreenWidth(), h = in.ScreenHeight();
    auto fontSize = static_cast<float>(2 * h / 100);
    GetEngine().Module<UiSystem>()->GuiLabel({0, 0, static_cast<float>(w), fontSize}, "16.7 ms (60 fps)",
                                             fontSize, Color::White(), TextAlignment::UpperLeft);
  }
};

}  // namespace

TEST(GuiLabels, RecordedInTheGuiPassAndDrawnFromTheTopLeft) {
  UiScene s(540, 960);
  auto* overlay = s.engine.CreateObject("FPS")->AddComponent<Overlay>();
  s.engine.Step();
  const auto& labels = s.ui->GuiLabels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "16.7 ms (60 fps)");
  EXPECT_FLOAT_EQ(labels[0].fontSize, 19.0f);
  EXPECT_FLOAT_EQ(labels[0].rect.w, 540.0f);
  EXPECT_EQ(labels[0].alignment, TextAlignment::UpperLeft);

  s.ui->BuildDrawList();
  Extent e = Measure(s.ui->GuiDrawList());
  EXPECT_EQ(e.triangles, 2 * 13) << "thirteen visible characters";
  EXPECT_LE(e.bounds.yMax, 960.0f);
  EXPECT_GE(e.bounds.yMin, 960.0f - 19.0f * 1.3f);
  EXPECT_GE(e.bounds.xMin, 0.0f);
  EXPECT_LT(e.bounds.xMin, 4.0f);
  EXPECT_TRUE(s.ui->DrawList().Empty()) << "immediate-mode labels are a list of their own";

  overlay->on = false;
  s.engine.Step();
  EXPECT_TRUE(s.ui->GuiLabels().empty()) << "each pass starts afresh";
}

TEST(GuiLabels, OutsideTheGuiPassTheyAreIgnoredWithOneWarning) {
  UiScene s;
  s.ui->GuiLabel({0, 0, 100, 20}, "early", 20, Color::White());
  s.ui->GuiLabel({0, 0, 100, 20}, "again", 20, Color::White());
  EXPECT_TRUE(s.ui->GuiLabels().empty());
  EXPECT_EQ(s.engine.GetLog().CapturedTexts(LogType::Warning).size(), 1u);
}

namespace {

// A main camera at the origin looking along +z, and a praise word 3 x 1 m (300 x 100 units at
// scale 0.01) in front of it.
struct PraiseScene {
  UiScene s;
  Camera* camera;
  SceneObject* word;
  TextLabel* label;
  PraiseScene() {
    SceneObject* cam = s.engine.CreateObject("Main Camera");
    camera = cam->AddComponent<Camera>();
    camera->isMain = true;
    word = s.engine.CreateObject("BallText(Clone)");
    word->SetLocalScale({0.01f, 0.01f, 0.01f});
    word->SetPosition({0, 0, 10});
    label = word->AddComponent<TextLabel>();
    label->Rect().SetSizeDelta({300, 100});
    label->SetAlignment(TextAlignment::MiddleCenter);
    label->SetFontSize(50);
    label->SetText("WOW");
  }
  // Screen x of each glyph quad's left edge, in the order the glyphs were laid out.
  std::vector<float> GlyphLefts() {
    s.ui->BuildDrawList();
    const UiDrawList& list = s.ui->DrawList();
    std::vector<float> out;
    for (size_t q = 0; q + 3 < list.vertices.size(); q += 4)
      out.push_back(std::min(list.vertices[q].x, list.vertices[q + 2].x));
    return out;
  }
};

}  // namespace

TEST(WorldLabels, ProjectedThroughTheMainCameraAndReadableFromEitherSide) {
  struct Case {
    const char* name;
    Quaternion rotation;
  };
  const Case cases[] = {
      {"facing along the view", Quaternion::Identity()},
      {"turned to look at the camera", Quaternion::LookRotation(Vector3{0, 0, 0} - Vector3{0, 0, 10})},
      {"rolled a little", Quaternion::LookRotation(Vector3{0, 0, -1}) * Quaternion::Euler(0, 0, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PraiseScene p;
    p.word->SetRotation(c.rotation);
    std::vector<float> lefts = p.GlyphLefts();
    ASSERT_EQ(lefts.size(), 3u);
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
    Extent e = Measure(p.s.ui->DrawList());
    EXPECT_NEAR((e.bounds.xMin + e.bounds.xMax) / 2, 540, 12);
    EXPECT_NEAR((e.bounds.yMin + e.bounds.yMax) / 2, 960, 40);
    // 0.5 m of em at 10 m with a 60 degree field of view on 1920 pixels: about 83 pixels.
    EXPECT_EQ(p.s.ui->DrawList().cmds[0].texture, &p.s.ui->GetFont()->AtlasFor(83)->sprite);
  }
}

// A word popped beside something near the screen's edge is drawn shifted just inside it; one
// well inside, or not asked to, is drawn where it stands.
TEST(WorldLabels, KeptOnScreenWhenAskedByTheLeastShift) {
  struct Case {
    const char* name;
    float x;  // metres across at 10 m: the screen's edges are about 3.25 m out
    bool keep;
  };
  const Case cases[] = {
      {"off the left edge", 4.0f, true},  // the label is mirrored by the camera's view: +x is left
      {"off the right edge", -4.0f, true},
      {"in the middle", 0.0f, true},
      {"off the edge, not asked to stay", 4.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PraiseScene free;
    free.word->SetPosition({c.x, 0, 10});
    free.GlyphLefts();
    Extent where = Measure(free.s.ui->DrawList());
    PraiseScene p;
    p.word->SetPosition({c.x, 0, 10});
    p.label->SetKeepOnScreen(c.keep);
    ASSERT_EQ(p.GlyphLefts().size(), 3u);
    Extent e = Measure(p.s.ui->DrawList());
    const bool outside = where.bounds.xMin < 0.0f || where.bounds.xMax > 1080.0f;
    if (c.keep && outside) {
      EXPECT_GE(e.bounds.xMin, 0.0f);
      EXPECT_LE(e.bounds.xMax, 1080.0f);
      // The least shift: the text's line ends at the edge it crossed (its glyphs a little inside).
      EXPECT_TRUE(e.bounds.xMin < 40.0f || e.bounds.xMax > 1040.0f);
    } else {
      EXPECT_NEAR(e.bounds.xMin, where.bounds.xMin, 1e-3f);
      EXPECT_NEAR(e.bounds.xMax, where.bounds.xMax, 1e-3f);
    }
    EXPECT_NEAR(e.bounds.yMin, where.bounds.yMin, 1e-3f);
    if (c.x != 0.0f) {
      EXPECT_TRUE(outside) << "the case does not reach past the edge";
    }
  }
}

TEST(WorldLabels, NothingWithoutAMainCameraOrBehindIt) {
  PraiseScene p;
  p.word->SetPosition({0, 0, -10});
  EXPECT_TRUE(p.GlyphLefts().empty());
  p.word->SetPosition({0, 0, 10});
  EXPECT_EQ(p.GlyphLefts().size(), 3u);
  p.camera->Object().SetActive(false);
  EXPECT_TRUE(p.GlyphLefts().empty());
}

TEST(WorldLabels, AlphaFadesAndMovesWithTheObject) {
  PraiseScene p;
  p.label->SetColor({1, 1, 1, 1.2f});
  p.s.ui->BuildDrawList();
  EXPECT_FLOAT_EQ(p.s.ui->DrawList().vertices[0].a, 1.0f);
  float before = Measure(p.s.ui->DrawList()).bounds.yMin;
  p.word->Translate({0, 1, 0});  // up one metre
  p.s.ui->BuildDrawList();
  EXPECT_NEAR(Measure(p.s.ui->DrawList()).bounds.yMin - before, 166.3f, 1.0f);
  p.label->SetColor({1, 1, 1, -0.1f});
  EXPECT_TRUE(p.GlyphLefts().empty());
}
