/*
 * Checks where UI rectangles land on the screen and when they are laid out again. Each test builds
 * a UiScene, whose root scales a 1080 x 1920 reference layout to the given screen, adds
 * rectangles, changes something and compares. Two units run side by side: anchored positions,
 * sizes and size deltas are in reference units, while object positions and world corners are in
 * screen pixels, with the root's scale as the factor between them. Some changes must show at once
 * and others after an engine step, so whether a test steps before it reads is part of what it
 * checks.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// One screen size in pixels, with the scale (pixels per reference unit) and the canvas size it
// must give. The canvas is the screen divided by the scale: 720 x 1600 at 720 / 1080 gives 1080 x
// 2400, and 1536 x 2048, matched by height at 2048 / 1920, gives 1440 x 1920.
struct ScreenCase {
  int w, h;
  float scale;
  Vector2 canvas;
};

class CanvasScaling : public ::testing::TestWithParam<ScreenCase> {};

}  // namespace

// Width-matched on phones (16:9 and taller), height-matched when the screen is wider than the
// reference, so the whole 1080 x 1920 layout always fits.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScreenCase{1080, 1920, 1.0f, {1080, 1920}},
                                           ScreenCase{540, 960, 0.5f, {1080, 1920}},
                                           ScreenCase{1080, 2244, 1.0f, {1080, 2244}},
                                           ScreenCase{720, 1600, 720.0f / 1080.0f, {1080, 2400}},
                                           ScreenCase{1536, 2048, 2048.0f / 1920.0f, {1440, 1920}}));

TEST_P(CanvasScaling, RootAndAnchoredCornersLandOnScreenPixels) {
  const ScreenCase c = GetParam();
  UiScene s(c.w, c.h);
  EXPECT_NEAR(s.root->Scale(), c.scale, 1e-5f);
  ExpectNear(s.root->CanvasSize(), c.canvas, 1e-2f);
  ExpectNear(s.rootObject->Position(), {c.w * 0.5f, c.h * 0.5f, 0.0f});

  // Rect puts the pivot at the anchor, so the offset runs from the screen's corner to the same
  // corner of the rectangle. Offsets and sizes both follow the scale: at 0.5 on a 540-pixel width
  // the right edge is at 540 - 10 = 530 and the left one at 540 - 110 = 430.
  SceneObject* topRight = s.Rect("TopRight", nullptr, {1, 1}, {-20, -30}, {200, 100});
  SceneObject* bottomLeft = s.Rect("BottomLeft", nullptr, {0, 0}, {10, 10}, {100, 50});
  auto tr = topRight->GetComponent<UiRect>()->WorldCorners();
  ExpectNear(tr[2], {c.w - 20 * c.scale, c.h - 30 * c.scale, 0.0f}, 1e-2f);
  ExpectNear(tr[0], {c.w - 220 * c.scale, c.h - 130 * c.scale, 0.0f}, 1e-2f);
  auto bl = bottomLeft->GetComponent<UiRect>()->WorldCorners();
  ExpectNear(bl[0], {10 * c.scale, 10 * c.scale, 0.0f}, 1e-2f);
  ExpectNear(bl[2], {110 * c.scale, 60 * c.scale, 0.0f}, 1e-2f);
}

TEST(UiRect, ScreenResizeKeepsAnchoredPositionsAndMovesTheObjects) {
  UiScene s(1080, 1920);
  SceneObject* topRight = s.Rect("TopRight", nullptr, {1, 1}, {-20, -30}, {200, 100});
  SceneObject* filler = s.Stretched("Filler", nullptr);
  filler->GetComponent<UiRect>()->Stretch(10.0f);
  s.engine.Step();
  ExpectNear(topRight->Position(), {1060, 1890, 0});

  s.engine.GetInput().SetScreenSize(540, 1122);  // 1080 x 2244 at half scale
  s.engine.Step();
  UiRect* rect = topRight->GetComponent<UiRect>();
  ExpectNear(rect->AnchoredPosition(), {-20, -30});
  // Read straight from the object: the frame's layout moved it.
  ExpectNear(topRight->Position(), {540 - 10, 1122 - 15, 0});
  // Size stays in reference units, the 1080 x 2244 canvas less 10 on each side, while the corners
  // below are in pixels, where the same inset is 5.
  ExpectNear(filler->GetComponent<UiRect>()->Size(), {1060, 2224});
  auto corners = filler->GetComponent<UiRect>()->WorldCorners();
  ExpectNear(corners[0], {5, 5, 0});
  ExpectNear(corners[2], {535, 1117, 0});
}

namespace {
struct MoveCase {
  int w, h;
  float expectedAnchoredDelta;  // reference units for a 60-pixel move
};
class WorldMove : public ::testing::TestWithParam<MoveCase> {};
}  // namespace

// Dividing the 60 pixels by the scale gives the delta: 1080 x 2244 has scale 1, so -60, and 540 x
// 960 has scale 0.5, so -120.
INSTANTIATE_TEST_SUITE_P(Screens, WorldMove,
                         ::testing::Values(MoveCase{1080, 2244, -60.0f}, MoveCase{540, 960, -120.0f}));

// A script that moves a screen panel down by 60 units moves it 60 pixels, and the rectangle
// agrees from then on, also after the next layout.
TEST_P(WorldMove, WorldPositionIsInPixelsAndTheRectangleFollowsIt) {
  const MoveCase c = GetParam();
  UiScene s(c.w, c.h);
  SceneObject* top = s.Rect("top", nullptr, {0.5f, 1}, {0, -40}, {1080, 200});
  UiRect* rect = top->GetComponent<UiRect>();
  Vector2 before = rect->AnchoredPosition();
  auto cornersBefore = rect->WorldCorners();

  top->SetPosition(top->Position() - Vector3(0, 60, 0));

  // No step runs between the move and this read, so the anchored position has to reflect the
  // object's new place without waiting for a layout.
  EXPECT_NEAR(rect->AnchoredPosition().y - before.y, c.expectedAnchoredDelta, 1e-3f);
  auto cornersAfter = rect->WorldCorners();
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(cornersBefore[i].y - cornersAfter[i].y, 60.0f, 1e-3f);
  // A layout that still worked from the old anchored position would put the panel back up during
  // these frames.
  s.engine.Step(3);
  EXPECT_NEAR(rect->AnchoredPosition().y - before.y, c.expectedAnchoredDelta, 1e-3f);
  EXPECT_NEAR(cornersBefore[0].y - rect->WorldCorners()[0].y, 60.0f, 1e-3f);
}

TEST(UiRect, WritesThroughTheRectangleMoveTheObjectAtOnce) {
  UiScene s;
  SceneObject* o = s.Rect("Panel", nullptr, {0, 0}, {0, 0}, {100, 100});
  UiRect* r = o->GetComponent<UiRect>();
  r->SetAnchoredPosition({300, 400});
  ExpectNear(o->Position(), {300, 400, 0});
  // Now the write goes to the object and the read to the rectangle. The anchor is the screen's
  // bottom left corner and the root's centre is (540, 960), so local (50, 60) reads as (590,
  // 1020).
  o->SetLocalPosition({50, 60, 7});
  ExpectNear(r->AnchoredPosition(), {50 + 540, 60 + 960});  // local is relative to the root's centre
  EXPECT_FLOAT_EQ(o->LocalPosition().z, 7.0f);              // depth is left alone
}

TEST(UiRect, CornersRunBottomLeftTopLeftTopRightBottomRightAndTurnWithTheObject) {
  UiScene s;
  SceneObject* o = s.Rect("Icon", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
  UiRect* r = o->GetComponent<UiRect>();
  auto flat = r->WorldCorners();
  ExpectNear(flat[0], {440, 910, 0});
  ExpectNear(flat[1], {440, 1010, 0});
  ExpectNear(flat[2], {640, 1010, 0});
  ExpectNear(flat[3], {640, 910, 0});

  // A quarter turn takes an offset (x, y) from the pivot to (-y, x): corner 0 goes from (-100,
  // -50) to (50, -100). The indices stay with the rectangle's own corners, so corner 0 is now at
  // the bottom right on screen.
  r->SetLocalEulerAngles({0, 0, 90});  // +x turns towards +y
  auto turned = r->WorldCorners();
  ExpectNear(turned[0], {540 + 50, 960 - 100, 0});
  ExpectNear(turned[1], {540 - 50, 960 - 100, 0});
  ExpectNear(turned[2], {540 - 50, 960 + 100, 0});
  ExpectNear(turned[3], {540 + 50, 960 + 100, 0});
  // These two points tell the turned shape from the flat one: (40, 90) from the centre lies inside
  // only when turned, (90, 40) only when flat.
  EXPECT_TRUE(r->ContainsScreenPoint({540 + 40, 960 + 90}));
  EXPECT_FALSE(r->ContainsScreenPoint({540 + 90, 960 + 40}));

  r->SetLocalEulerAngles({0, 0, 0});
  r->SetLocalScale({2, 2, 1});  // about the pivot
  auto scaled = r->WorldCorners();
  ExpectNear(scaled[0], {340, 860, 0});
  ExpectNear(scaled[2], {740, 1060, 0});
}

TEST(UiRect, ReparentingKeepsTheCornersWhereTheyWere) {
  UiScene s;
  SceneObject* a = s.Rect("A", nullptr, {0, 0}, {100, 100}, {400, 400});
  SceneObject* b = s.Rect("B", nullptr, {1, 1}, {-50, -50}, {300, 300});
  // A spans 100 to 500 on both axes, so its centre is (300, 300) and the item's is (310, 320).
  SceneObject* item = s.Rect("Item", a, {0.5f, 0.5f}, {10, 20}, {80, 40});
  auto before = item->GetComponent<UiRect>()->WorldCorners();
  // The anchors stay at the middle of whichever parent the item has, so holding the corners still
  // means a new anchored position: 310 - 880 = -570 and 320 - 1720 = -1400.
  item->SetParent(b);
  s.engine.Step();
  auto after = item->GetComponent<UiRect>()->WorldCorners();
  for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i]);
  // Now anchored in B: B's centre is at (1080 - 50 - 150, 1920 - 50 - 150) on screen.
  Vector2 expected{100 + 200 + 10 - (1080 - 200), 100 + 200 + 20 - (1920 - 200)};
  ExpectNear(item->GetComponent<UiRect>()->AnchoredPosition(), expected);
}

TEST(UiRect, SizesFollowEveryChangeAboveThemRightAfterAReadOfTheOldOne) {
  struct Case {
    const char* what;
    std::function<void(UiScene&, SceneObject* panel, SceneObject* other, SceneObject* leaf)> change;
    Vector2 leafSize;  // the leaf stretches over its parent, inset by 10 on every side
  };
  const std::vector<Case> cases = {
      {"nothing", [](UiScene&, SceneObject*, SceneObject*, SceneObject*) {}, {380, 180}},
      {"the parent's size",
       [](UiScene&, SceneObject* p, SceneObject*, SceneObject*) {
         p->GetComponent<UiRect>()->SetSizeDelta({300, 50});
       },
       {280, 30}},
      {"the parent's anchors",
       [](UiScene&, SceneObject* p, SceneObject*, SceneObject*) {
         // The size delta of 400 x 200 is kept and added to the span between the anchors: 0.5 *
         // 1080 + 400 = 940 wide and 0 + 200 high, less the leaf's 20 in each direction.
         p->GetComponent<UiRect>()->SetAnchors({0, 0}, {0.5f, 0});
       },
       {920, 180}},
      {"a new parent",
       [](UiScene&, SceneObject*, SceneObject* o, SceneObject* l) { l->SetParent(o); },
       {80, 60}},
      {"the screen (the root above stretches)",
       [](UiScene& s, SceneObject* p, SceneObject*, SceneObject*) {
         // Stretched first, because with its anchors together the panel would stay 400 x 200 on
         // any screen. No step follows the screen change, so reading the size has to take the new
         // 1080 x 2244 canvas into account by itself.
         p->GetComponent<UiRect>()->Stretch(0.0f);
         s.engine.GetInput().SetScreenSize(540, 1122);
       },
       {1060, 2224}},
      {"the parent's rectangle gone (its origin, the leaf's own size delta)",
       [](UiScene& s, SceneObject* p, SceneObject*, SceneObject*) {
         // Without a rectangle above it the leaf has no span to stretch over, which leaves its
         // size delta: an inset of 10 on both sides makes that -20.
         s.engine.Destroy(p->GetComponent<UiRect>());
         s.engine.Step();
       },
       {-20, -20}},
  };
  for (const Case& c : cases) {
    UiScene s(1080, 1920);
    SceneObject* panel = s.Rect("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
    SceneObject* other = s.Rect("Other", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 80});
    SceneObject* leaf = s.Stretched("Leaf", panel);
    leaf->GetComponent<UiRect>()->Stretch(10.0f);
    s.engine.Step();
    UiRect* rect = leaf->GetComponent<UiRect>();
    // This read matters: a size remembered from it and not renewed would come back stale from the
    // second read below.
    ExpectNear(rect->Size(), {380, 180});
    c.change(s, panel, other, leaf);
    SCOPED_TRACE(c.what);
    ExpectNear(rect->Size(), c.leafSize);
  }
}

TEST(UiRect, OnlyChangesThatPlaceOtherRectanglesLayOutAgain) {
  struct Case {
    const char* what;
    std::function<void(UiScene&, SceneObject* panel, SceneObject* leaf)> change;
    bool laysOut;
    Vector3 leafPosition;  // read straight from the object after the next frame
  };
  // The leaf's pivot sits at the middle of the panel's right edge, at x = 540 + 200 = 740.
  const std::vector<Case> cases = {
      {"nothing", [](UiScene&, SceneObject*, SceneObject*) {}, false, {740, 960, 0}},
      {"the panel hidden and shown",
       [](UiScene&, SceneObject* p, SceneObject*) {
         p->SetActive(false);
         p->SetActive(true);
       },
       false,
       {740, 960, 0}},
      {"the leaf moved through its rectangle",
       [](UiScene&, SceneObject*, SceneObject* l) {
         // Nothing hangs from the leaf, so the layout count must not rise, yet the object still
         // has to move to 740 - 50.
         l->GetComponent<UiRect>()->SetAnchoredPosition({-50, 0});
       },
       false,
       {690, 960, 0}},
      {"the panel resized: the leaf keeps to its right edge",
       [](UiScene&, SceneObject* p, SceneObject*) {
         // The panel's right edge moves out to 540 + 300 = 840, and the leaf has to be carried
         // along.
         p->GetComponent<UiRect>()->SetSizeDelta({600, 200});
       },
       true,
       {840, 960, 0}},
      {"the leaf moved under the canvas",
       [](UiScene& s, SceneObject*, SceneObject* l) { l->SetParent(s.rootObject); },
       true,
       {740, 960, 0}},
  };
  for (const Case& c : cases) {
    UiScene s(1080, 1920);
    SceneObject* panel = s.Rect("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
    SceneObject* leaf = s.Rect("Leaf", panel, {1, 0.5f}, {0, 0}, {20, 20});
    // Gets the layout of the freshly built scene out of the way, so the count below covers the
    // change alone.
    s.engine.Step();
    int64_t before = s.ui->LayoutCount();
    c.change(s, panel, leaf);
    s.engine.Step();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(s.ui->LayoutCount() - before, c.laysOut ? 1 : 0);
    ExpectNear(leaf->Position(), c.leafPosition);
  }
}
