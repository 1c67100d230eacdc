/*
 * Drives a scroll view through scripted positions, pointer drags and hit tests, and checks where
 * its content ends up. One fixture builds the viewport, the content and its rows, and runs a first
 * engine step; the tests then move the content and compare the normalised position with the
 * content's real place on screen. Clipping is checked twice, in the geometry of the draw list and
 * in what the pointer can reach. Screen y grows upwards, so scrolling towards the end of the list
 * raises the content.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawGeometry.h"
#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// A 600 x 1000 viewport centred on the 1080 x 1920 screen (y 460 to 1460) with a list of 30
// rows of 100, 3000 tall, hanging from its top. Row i has red = i / 100 to find its geometry.
struct ShopList {
  UiScene s;
  ScrollView* view;
  UiRect* content;
  std::vector<Button*> rows;
  // MakeButton is handed pointers to these elements, so the vector must not be resized once the
  // rows exist.
  std::vector<int> clicks = std::vector<int>(30, 0);

  // One row is made per 100 units of height: 3000 gives 30 rows, 600 gives 6. The height must not
  // exceed 3000, because clicks has 30 slots.
  explicit ShopList(float contentHeight = 3000.0f) {
    SceneObject* viewObj = s.Rect("SkinsScroll", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 1000});
    viewObj->AddComponent<ImageWidget>()->SetColor({0.5f, 0.5f, 0.5f, 1});
    view = viewObj->AddComponent<ScrollView>();
    SceneObject* contentObj = s.Rect("Content", viewObj, {0.5f, 1}, {0, 0}, {600, contentHeight});
    content = contentObj->GetComponent<UiRect>();
    view->SetContent(content);
    int n = static_cast<int>(contentHeight / 100.0f);
    for (int i = 0; i < n; ++i) {
      Button* b = s.MakeButton("Row" + std::to_string(i), contentObj, {0.5f, 1}, {0, -100.0f * i}, {600, 100},
                               &clicks[static_cast<size_t>(i)]);
      b->Object().GetComponent<ImageWidget>()->SetColor({i / 100.0f, 0, 0, 1});
      rows.push_back(b);
    }
    s.engine.Step();
  }
  // Corner 1 is the top left one.
  float ContentTop() const { return content->WorldCorners()[1].y; }
  Extent RowGeometry(int i) {
    // Rebuilt on each call, so the result reflects moves made since the last one. Requiring zero
    // green keeps the viewport's grey image out of the match.
    s.ui->BuildDrawList();
    float red = i / 100.0f;
    return Measure(s.ui->DrawList(),
                   [red](const UiVertex& v) { return std::fabs(v.r - red) < 1e-4f && v.g == 0.0f; });
  }
};

}  // namespace

TEST(ScrollView, NormalisedPositionRunsFromTopToBottomAndClamps) {
  ShopList l;
  EXPECT_FLOAT_EQ(l.view->NormalizedPosition(), 1.0f);
  EXPECT_NEAR(l.ContentTop(), 1460, 1e-3f);
  struct Case {
    float written, read, contentTop;
  };
  // Content of 3000 in a viewport of 1000 leaves 2000 to scroll, so the top sits at 1460 + (1 -
  // position) * 2000. For 0.25 that is 1460 + 1500 = 2960.
  const Case cases[] = {{0.0f, 0.0f, 1460 + 2000},
                        {0.5f, 0.5f, 1460 + 1000},
                        {-1.0f, 0.0f, 1460 + 2000},
                        {2.0f, 1.0f, 1460},
                        {0.25f, 0.25f, 1460 + 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    l.view->SetNormalizedPosition(c.written);
    EXPECT_NEAR(l.view->NormalizedPosition(), c.read, 1e-5f);
    EXPECT_NEAR(l.ContentTop(), c.contentTop, 1e-2f);
  }
}

TEST(ScrollView, PositionIsReadFromWhereTheContentIs) {
  ShopList l;
  l.content->Object().Translate({0, 500, 0});  // a script scrolls a quarter down
  EXPECT_NEAR(l.view->NormalizedPosition(), 0.75f, 1e-5f);
  // The range grows from 2000 to 4000 while the offset stays 500, so the position goes from 0.75
  // to 0.875. The step afterwards must not move the content back to the old share.
  l.content->SetSizeDelta({600, 5000});  // more items: the same offset is a smaller share
  EXPECT_NEAR(l.view->NormalizedPosition(), 1.0f - 500.0f / 4000.0f, 1e-5f);
  l.s.engine.Step();
  EXPECT_NEAR(l.view->NormalizedPosition(), 1.0f - 500.0f / 4000.0f, 1e-5f);
}

// Content of 600 in a viewport of 1000 has no range to scroll; even a written 0 reads back as 1.
TEST(ScrollView, ShortContentStaysAtTheTop) {
  ShopList l(600.0f);
  l.view->SetNormalizedPosition(0.0f);
  EXPECT_FLOAT_EQ(l.view->NormalizedPosition(), 1.0f);
  EXPECT_NEAR(l.ContentTop(), 1460, 1e-3f);
}

TEST(ScrollView, DraggingMovesTheContentWithTheFingerAndCancelsTheClick) {
  ShopList l;
  l.s.Down({540, 900});  // on row 5
  EXPECT_EQ(l.s.ui->PressedControl(), l.rows[5]);
  l.s.Move({540, 905});  // within the threshold: still a press on the row
  EXPECT_FALSE(l.view->Dragging());
  EXPECT_FLOAT_EQ(l.view->NormalizedPosition(), 1.0f);
  // The distance counts from the press at 900, not from the last move: 400 of 2000 gives 0.8. Once
  // the drag takes over, the row is no longer the pressed control and the release clicks nothing.
  l.s.Move({540, 1300});
  EXPECT_TRUE(l.view->Dragging());
  EXPECT_EQ(l.s.ui->PressedControl(), nullptr);
  EXPECT_NEAR(l.view->NormalizedPosition(), 1.0f - 400.0f / 2000.0f, 1e-5f);
  l.s.Up({540, 1300});
  EXPECT_FALSE(l.view->Dragging());
  for (int c : l.clicks) EXPECT_EQ(c, 0);
  EXPECT_NEAR(l.view->NormalizedPosition(), 0.8f, 1e-5f);
}

TEST(ScrollView, DraggingStopsAtBothEnds) {
  struct Case {
    float start, dragBy, end;
  };
  // Two cases start at an end and push outwards. The other two have only 200 left to travel, so a
  // drag of 3000 has to stop there.
  for (const Case& c : {Case{1.0f, -300.0f, 1.0f}, Case{0.0f, 300.0f, 0.0f}, Case{0.1f, 3000.0f, 0.0f},
                        Case{0.9f, -3000.0f, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << c.start << " by " << c.dragBy);
    ShopList l;
    l.view->SetNormalizedPosition(c.start);
    l.s.Down({540, 960});
    l.s.Move({540, 960 + c.dragBy});
    l.s.Up({540, 960 + c.dragBy});
    EXPECT_NEAR(l.view->NormalizedPosition(), c.end, 1e-5f);
  }
}

TEST(ScrollView, NotInteractiveDoesNotDrag) {
  ShopList l;
  l.view->SetInteractable(false);
  l.s.Down({540, 900});
  l.s.Move({540, 1300});
  l.s.Up({540, 1300});
  EXPECT_FLOAT_EQ(l.view->NormalizedPosition(), 1.0f);
}

TEST(ScrollView, RowsOutsideTheViewportAreClippedForDrawingAndThePointer) {
  ShopList l;
  // Row 9 spans y 460..560, row 10 lies below the viewport.
  EXPECT_GT(l.RowGeometry(9).triangles, 0);
  EXPECT_EQ(l.RowGeometry(10).triangles, 0);
  EXPECT_EQ(l.RowGeometry(29).triangles, 0);
  // Row 10 spans 360 to 460 here, so this point is on the row but below the viewport's edge.
  EXPECT_EQ(l.s.ui->HitTest({540, 410}), nullptr);

  l.content->Object().Translate({0, 50, 0});  // row 10 now spans 410..510: half visible
  Extent half = l.RowGeometry(10);
  EXPECT_GT(half.triangles, 0);
  EXPECT_NEAR(half.bounds.yMin, 460, 1e-3f);
  EXPECT_NEAR(half.bounds.yMax, 510, 1e-3f);
  // Only the part from 460 to 510 is left of the row's 100, across the full width of 600.
  EXPECT_NEAR(half.area, 600 * 50, 0.5f);
  EXPECT_EQ(l.s.ui->HitTest({540, 430}), nullptr);
  EXPECT_EQ(l.s.ui->HitTest({540, 490}), &l.rows[10]->Object());
  l.s.Tap({540, 490});
  EXPECT_EQ(l.clicks[10], 1);
}
