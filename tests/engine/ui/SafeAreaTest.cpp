// Rectangles kept clear of the screen's unsafe strips: the platform's insets in pixels, a game's
// extra room in reference units, on screens of two scales.

#include <gtest/gtest.h>

#include "engine/ui/SafeArea.h"

#include "UiTestScene.h"

using namespace engine;
using uitest::UiScene;

namespace {

struct SafeScene {
  UiScene s;
  UiRect* bar;     // stretched over the whole canvas
  UiRect* badge;   // pinned 50 units below the top, 100 tall
  UiRect* footer;  // pinned 40 units above the bottom, 80 tall
  SafeScene(int w, int h) : s(w, h) {
    bar = s.Stretched("Bar", nullptr)->GetComponent<UiRect>();
    badge = s.Rect("Badge", nullptr, {0.5f, 1.0f}, {0, -50}, {200, 100})->GetComponent<UiRect>();
    footer = s.Rect("Footer", nullptr, {0.5f, 0.0f}, {0, 40}, {200, 80})->GetComponent<UiRect>();
    for (UiRect* r : {bar, badge, footer}) r->Object().AddComponent<SafeArea>();
  }
};

}  // namespace

TEST(SafeArea, EdgesMoveInByTheInsetsAndPinnedRectanglesMoveWhole) {
  struct Case {
    const char* name;
    int w, h;
    float topPx, bottomPx, extraBottom;
    // Screen pixels expected.
    float barTop, barBottom, badgeTop, footerBottom;
  };
  const Case cases[] = {
      {"no insets", 1080, 2244, 0, 0, 0, 2244, 0, 2194, 40},
      {"a notch and a system bar", 1080, 2244, 90, 60, 0, 2154, 60, 2104, 100},
      {"and a banner's room", 1080, 2244, 90, 60, 150, 2154, 210, 2104, 250},
      // Half scale: pixel insets stay pixels, the banner's units become half as many pixels.
      {"on a half-size screen", 540, 1122, 90, 60, 150, 1032, 135, 1007, 155},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SafeScene sc(c.w, c.h);
    sc.s.ui->SetSafeArea(c.topPx, c.bottomPx);
    for (UiRect* r : {sc.bar, sc.badge, sc.footer})
      r->Object().GetComponent<SafeArea>()->extraBottom = c.extraBottom;
    sc.s.engine.Step();
    EXPECT_NEAR(sc.bar->ScreenBounds().yMax, c.barTop, 1e-2f);
    EXPECT_NEAR(sc.bar->ScreenBounds().yMin, c.barBottom, 1e-2f);
    EXPECT_NEAR(sc.bar->ScreenBounds().xMin, 0.0f, 1e-2f);
    EXPECT_NEAR(sc.bar->ScreenBounds().xMax, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(sc.badge->ScreenBounds().yMax, c.badgeTop, 1e-2f);
    EXPECT_NEAR(sc.footer->ScreenBounds().yMin, c.footerBottom, 1e-2f);
  }
}

// A script that moved the rectangle itself (the game lowers its top bar on one phone) keeps that
// move when the insets change afterwards, and the edges it is not asked to keep stay put.
TEST(SafeArea, KeepsAScriptsOwnMoveAndLeavesEdgesItIsNotAskedFor) {
  SafeScene sc(1080, 2244);
  sc.badge->Object().GetComponent<SafeArea>()->top = false;
  sc.s.ui->SetSafeArea(90, 60);
  sc.s.engine.Step();
  EXPECT_NEAR(sc.badge->ScreenBounds().yMax, 2194.0f, 1e-2f);

  SafeArea* bar = sc.bar->Object().GetComponent<SafeArea>();
  bar->bottom = false;
  sc.s.engine.Step();
  EXPECT_NEAR(sc.bar->ScreenBounds().yMin, 0.0f, 1e-2f);
  EXPECT_NEAR(sc.bar->ScreenBounds().yMax, 2154.0f, 1e-2f);

  sc.footer->Object().SetPosition(sc.footer->Object().Position() + Vector3(0, 30, 0));
  sc.s.engine.Step();
  EXPECT_NEAR(sc.footer->ScreenBounds().yMin, 130.0f, 1e-2f);
  sc.s.ui->SetSafeArea(90, 0);
  sc.s.engine.Step();
  EXPECT_NEAR(sc.footer->ScreenBounds().yMin, 70.0f, 1e-2f);
}
