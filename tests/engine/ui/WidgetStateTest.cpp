/*
 * Checks the values widgets store and the geometry the UI system builds from them, with no
 * renderer involved. The state tests write a property and read it back. The drawing tests set up
 * the image of an ImageScene, then call Draw, which rebuilds the draw list and measures it into
 * one Extent of bounds, texture coordinates, area, colour and triangle count. Screen y grows
 * upward while v grows down the sprite, so the two run opposite ways in the expected values.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/render/Camera.h"

#include "DrawGeometry.h"
#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

TEST(WidgetState, FillAmountAndPanelAlphaAreClampedOnWrite) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float written, read;
  };
  // NaN needs its own row: it fails both comparisons of an ordinary min/max clamp and could pass
  // through unchanged, yet it must read back as 0. The infinities must land on the nearer limit.
  const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f},
                        {1.7f, 1.0f},  {inf, 1.0f},  {-inf, 0.0f},   {std::nanf(""), 0.0f}};
  UiScene s;
  SceneObject* o = s.Rect("Bar", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 40});
  auto* image = o->AddComponent<ImageWidget>();
  auto* group = o->AddComponent<PanelGroup>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    image->SetFillAmount(c.written);
    // Exact equality is fair here, since 0, 0.25 and 1 are all representable as floats.
    EXPECT_EQ(image->FillAmount(), c.read);
    group->SetAlpha(c.written);
    EXPECT_EQ(group->Alpha(), c.read);
  }
}

// Colour is stored as written, unlike fill amount and panel alpha; its clamping happens when the
// draw list is built, as PanelGroupsMultiplyTheClampedAlpha shows.
TEST(WidgetState, ColoursReadBackUnclampedAndFlagsAreKept) {
  UiScene s;
  SceneObject* o = s.Rect("Praise", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 100});
  auto* label = o->AddComponent<TextLabel>();
  for (float a : {1.05f, -0.2f, 3.0f}) {
    label->SetColor({1, 1, 1, a});
    EXPECT_EQ(label->GetColor().a, a);
  }
  label->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  // Rect() had already added a UiRect before the label came, so the label has to reuse that one
  // rather than add a second.
  EXPECT_EQ(o->GetComponents<UiRect>().size(), 1u) << "a widget brings exactly one rectangle";
}

namespace {

// An image at screen rectangle (100, 200)-(500, 300), under two nested panel groups.
struct ImageScene {
  // The default 1080 by 1920 screen is the reference size, so one reference unit is one pixel and
  // the expected numbers need no scaling.
  UiScene s;
  PanelGroup* outer;
  PanelGroup* inner;
  ImageWidget* image;
  ImageScene() {
    SceneObject* a = s.Stretched("Outer", nullptr);
    outer = a->AddComponent<PanelGroup>();
    SceneObject* b = s.Stretched("Inner", a);
    inner = b->AddComponent<PanelGroup>();
    // Anchor and pivot are both the bottom-left corner and both parents fill the canvas, so the
    // offset is the image's lower-left corner on screen.
    SceneObject* o = s.Rect("Image", b, {0, 0}, {100, 200}, {400, 100});
    image = o->AddComponent<ImageWidget>();
  }
  // Builds the list directly, without stepping the engine, so a property set just before is what
  // gets measured.
  Extent Draw() {
    s.ui->BuildDrawList();
    return Measure(s.ui->DrawList());
  }
};

}  // namespace

TEST(WidgetDrawing, PanelGroupsMultiplyTheClampedAlpha) {
  struct Case {
    const char* name;
    Color color;
    // Drawn alpha is the colour's alpha clamped to 0..1, times both group alphas: 1.4 under 0.5
    // gives 0.5, not 0.7, and 0.5 under two groups of 0.5 gives 0.125.
    float outer, inner;
    int triangles;
    // Both are -1 in the rows where nothing is drawn and there is no colour to measure.
    float alpha, red;
  };
  const Case cases[] = {
      {"opaque", {1, 1, 1, 1}, 1, 1, 2, 1.0f, 1.0f},
      {"over-bright alpha clamps first", {1, 1, 1, 1.4f}, 0.5f, 1, 2, 0.5f, 1.0f},
      {"nested groups multiply", {1, 1, 1, 0.5f}, 0.5f, 0.5f, 2, 0.125f, 1.0f},
      {"over-bright red clamps", {2, 0, 0, 1}, 1, 1, 2, 1.0f, 1.0f},
      {"negative alpha draws nothing", {1, 1, 1, -0.2f}, 1, 1, 0, -1.0f, -1.0f},
      {"group at zero draws nothing", {1, 1, 1, 1}, 0, 1, 0, -1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageScene sc;
    sc.image->SetColor(c.color);
    sc.outer->SetAlpha(c.outer);
    sc.inner->SetAlpha(c.inner);
    Extent e = sc.Draw();
    EXPECT_EQ(e.triangles, c.triangles);
    EXPECT_FLOAT_EQ(e.alpha, c.alpha);
    EXPECT_FLOAT_EQ(e.red, c.red);
  }
}

TEST(WidgetDrawing, LinearFillsCutTheQuadAndItsTextureCoordinates) {
  struct Case {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    float fill;
    ScreenRect bounds;
    ScreenRect uv;  // u left-right, v top-down
  };
  // The cut moves the edge opposite the origin, and the texture is cut with it, not squeezed. A
  // quarter from the right keeps 100 of 400 pixels, so x starts at 400 and u at 0.75. Half from
  // the bottom keeps y 200 to 250, which is the lower half of the sprite, v 0.5 to 1.
  const Case cases[] = {
      {"no method shows all", FillMethod::None, FillOrigin::Left, 0.3f, {100, 200, 500, 300}, {0, 0, 1, 1}},
      {"from the left",
       FillMethod::Horizontal,
       FillOrigin::Left,
       0.25f,
       {100, 200, 200, 300},
       {0, 0, 0.25f, 1}},
      {"from the right",
       FillMethod::Horizontal,
       FillOrigin::Right,
       0.25f,
       {400, 200, 500, 300},
       {0.75f, 0, 1, 1}},
      {"from the bottom",
       FillMethod::Vertical,
       FillOrigin::Bottom,
       0.5f,
       {100, 200, 500, 250},
       {0, 0.5f, 1, 1}},
      {"from the top", FillMethod::Vertical, FillOrigin::Top, 0.5f, {100, 250, 500, 300}, {0, 0, 1, 0.5f}},
      {"clamped above one",
       FillMethod::Horizontal,
       FillOrigin::Left,
       4.0f,
       {100, 200, 500, 300},
       {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageScene sc;
    sc.image->SetFillMethod(c.method);
    sc.image->SetFillOrigin(c.origin);
    sc.image->SetFillAmount(c.fill);
    Extent e = sc.Draw();
    EXPECT_NEAR(e.bounds.xMin, c.bounds.xMin, 1e-3f);
    EXPECT_NEAR(e.bounds.yMin, c.bounds.yMin, 1e-3f);
    EXPECT_NEAR(e.bounds.xMax, c.bounds.xMax, 1e-3f);
    EXPECT_NEAR(e.bounds.yMax, c.bounds.yMax, 1e-3f);
    EXPECT_NEAR(e.uv.xMin, c.uv.xMin, 1e-5f);
    EXPECT_NEAR(e.uv.yMin, c.uv.yMin, 1e-5f);
    EXPECT_NEAR(e.uv.xMax, c.uv.xMax, 1e-5f);
    EXPECT_NEAR(e.uv.yMax, c.uv.yMax, 1e-5f);
  }
  // An empty fill has no bounds to compare, so it stands apart from the table: -1 clamps to 0 and
  // no triangles may remain.
  ImageScene empty;
  empty.image->SetFillMethod(FillMethod::Horizontal);
  empty.image->SetFillAmount(-1.0f);
  EXPECT_EQ(empty.Draw().triangles, 0);
}

TEST(WidgetDrawing, RadialFillCoversItsShareOfTheImage) {
  // In the image's normalised square every eighth of a turn ends on a corner or an edge
  // middle, so these fills cover exactly their share of the area.
  for (float fill : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.0f}) {
    for (FillOrigin origin : {FillOrigin::Bottom, FillOrigin::Right, FillOrigin::Top, FillOrigin::Left}) {
      SCOPED_TRACE(testing::Message() << "fill " << fill << " origin " << static_cast<int>(origin));
      ImageScene sc;
      sc.image->SetFillMethod(FillMethod::Radial360);
      sc.image->SetFillOrigin(origin);
      sc.image->SetFillAmount(fill);
      // An eighth of the 400 by 100 image is 5000 square pixels, whichever side the sweep starts
      // from.
      EXPECT_NEAR(sc.Draw().area, fill * 400 * 100, 0.5f);
    }
  }
  struct Case {
    bool clockwise;
    ScreenRect bounds;
  };
  // A quarter from the top: clockwise it is the top-right quarter, otherwise the top-left one.
  for (const Case& c : {Case{true, {300, 250, 500, 300}}, Case{false, {100, 250, 300, 300}}}) {
    ImageScene sc;
    sc.image->SetFillMethod(FillMethod::Radial360);
    sc.image->SetFillOrigin(FillOrigin::Top);
    sc.image->SetFillClockwise(c.clockwise);
    // The sweep turns about the centre (300, 250) from the top middle, and a quarter turn ends at
    // the middle of a side, so the covered piece is a full quarter rectangle.
    sc.image->SetFillAmount(0.25f);
    Extent e = sc.Draw();
    EXPECT_NEAR(e.bounds.xMin, c.bounds.xMin, 1e-3f);
    EXPECT_NEAR(e.bounds.yMin, c.bounds.yMin, 1e-3f);
    EXPECT_NEAR(e.bounds.xMax, c.bounds.xMax, 1e-3f);
    EXPECT_NEAR(e.bounds.yMax, c.bounds.yMax, 1e-3f);
  }
}

TEST(WidgetDrawing, SpritesDrawTexturedAndKeepTheirAspectWhenAsked) {
  ImageScene sc;
  sc.s.engine.GetAssets().AddSprite("Test/Wide", 200, 100, std::vector<uint8_t>(200 * 100 * 4, 255));
  const Sprite* wide = sc.s.engine.GetAssets().GetSprite("Test/Wide");
  // If the lookup failed, the texture check below would compare null with null and could pass.
  ASSERT_NE(wide, nullptr);
  sc.image->Rect().SetSizeDelta({100, 100});  // screen (100, 200)-(200, 300)
  sc.image->SetSprite(wide);
  sc.Draw();
  ASSERT_EQ(sc.s.ui->DrawList().cmds.size(), 1u);
  EXPECT_EQ(sc.s.ui->DrawList().cmds[0].texture, wide);
  EXPECT_FALSE(sc.s.ui->DrawList().cmds[0].alphaOnlyTexture);

  // A 2:1 sprite in a 100 by 100 rectangle keeps the full width and becomes 50 high, centred,
  // which leaves 25 pixels free above and below.
  sc.image->SetPreserveAspect(true);
  Extent e = sc.Draw();
  EXPECT_NEAR(e.bounds.xMin, 100, 1e-3f);
  EXPECT_NEAR(e.bounds.xMax, 200, 1e-3f);
  EXPECT_NEAR(e.bounds.yMin, 225, 1e-3f);
  EXPECT_NEAR(e.bounds.yMax, 275, 1e-3f);

  sc.image->SetSprite(nullptr);  // a "none" entry: a plain rectangle
  sc.Draw();
  ASSERT_EQ(sc.s.ui->DrawList().cmds.size(), 1u);
  EXPECT_EQ(sc.s.ui->DrawList().cmds[0].texture, nullptr);
}

// The image is at screen (100, 200)-(500, 300); its 64-pixel sprite is sliced 16 pixels in from
// every edge. Where the inner corner of the top-left slice lands says how large the corners
// are drawn: their size in units, capped at half the image, whatever the image's size.
TEST(WidgetDrawing, NineSlicedSpritesKeepTheirCornersAndStretchTheMiddle) {
  struct Case {
    const char* name;
    // The border is in sprite pixels; multiplied by unitsPerPixel it gives the corner size in
    // units, so 16 at 0.5 draws corners of 8.
    float border, unitsPerPixel;
    float fill;  // a horizontal fill from the left
    float cornerW, cornerH;
    float right;    // right end of what is drawn
    int triangles;  // two per slice drawn: a slice of no height, or past the fill, is left out
  };
  // Nine slices make 18 triangles. At 4 units per pixel the corners want 64 but get 50, half the
  // height, so the middle row vanishes and six slices remain. A half fill ends at x 300, short of
  // the right column that starts at 484, which also leaves six.
  const Case cases[] = {
      {"one unit per pixel", 16, 1.0f, 1.0f, 16, 16, 500, 18},
      {"drawn at half size", 16, 0.5f, 1.0f, 8, 8, 500, 18},
      {"corners larger than half the height", 16, 4.0f, 1.0f, 64, 50, 500, 12},
      {"cut by a fill", 16, 1.0f, 0.5f, 16, 16, 300, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageScene sc;
    sc.s.engine.GetAssets().AddSprite("Test/Plate", 64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    sc.image->SetSprite(sc.s.engine.GetAssets().GetSprite("Test/Plate"));
    sc.image->SetSlice(c.border, c.unitsPerPixel);
    if (c.fill < 1.0f) {
      sc.image->SetFillMethod(FillMethod::Horizontal);
      sc.image->SetFillAmount(c.fill);
    }
    Extent e = sc.Draw();
    EXPECT_EQ(e.triangles, c.triangles);
    EXPECT_NEAR(e.bounds.xMin, 100, 1e-3f);
    EXPECT_NEAR(e.bounds.xMax, c.right, 1e-3f);
    EXPECT_NEAR(e.bounds.yMin, 200, 1e-3f);
    EXPECT_NEAR(e.bounds.yMax, 300, 1e-3f);
    // The inner corner of the top-left slice: texture (0.25, 0.25), v running down the sprite.
    int seen = 0;
    // The border is 16 of 64 pixels, hence 0.25 on both axes. Slices that meet at this point may
    // each bring their own vertex, and all of them must agree on its position.
    for (const UiVertex& v : sc.s.ui->DrawList().vertices)
      if (std::fabs(v.u - 0.25f) < 1e-4f && std::fabs(v.v - 0.25f) < 1e-4f) {
        ++seen;
        EXPECT_NEAR(v.x, 100 + c.cornerW, 1e-3f);
        EXPECT_NEAR(v.y, 300 - c.cornerH, 1e-3f);
      }
    // Without this count the loop could match no vertex and pass having checked nothing.
    EXPECT_GT(seen, 0) << "no slice ends at the top-left corner's inner point";
  }
}

TEST(WidgetDrawing, InactiveDisabledAndHiddenWidgetsDrawNothing) {
  // One scene serves every step, so each switch is restored before the next is tried; otherwise a
  // zero could come from the earlier one.
  ImageScene sc;
  sc.image->SetEnabled(false);
  EXPECT_EQ(sc.Draw().triangles, 0);
  sc.image->SetEnabled(true);
  sc.image->Object().Parent()->SetActive(false);
  EXPECT_EQ(sc.Draw().triangles, 0);
  sc.image->Object().Parent()->SetActive(true);
  // A disabled root hides its tree; its widgets do not turn into world-space ones.
  SceneObject* cam = sc.s.engine.CreateObject("Main Camera");
  cam->SetPosition({0, 0, -500});  // the canvas's pixels would be in view
  cam->AddComponent<Camera>()->isMain = true;
  sc.s.root->SetEnabled(false);
  EXPECT_EQ(sc.Draw().triangles, 0);
  sc.s.root->SetEnabled(true);
  // Proves the image draws again once everything is back on, so the zeros above came from the
  // switches.
  EXPECT_EQ(sc.Draw().triangles, 2);
  // Zero scale collapses the quad to a point, and it must be left out of the list, not emitted as
  // two triangles without area.
  sc.image->Rect().SetLocalScale({0, 0, 0});  // a popup before it grows
  EXPECT_EQ(sc.Draw().triangles, 0);
}
