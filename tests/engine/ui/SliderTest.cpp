/*
 * Exercises a slider from both sides: pointer presses and drags on one, script writes on the
 * other. The fixture builds a track with a fill and a knob and records the value notifications, so
 * a test can compare the final value as well as how often listeners were told. Pointer positions
 * are worked out from the track's bounds on screen, which lets the same helper serve canvases of
 * different scale. The last test puts a slider inside a scroll view, where both could claim the
 * same drag.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Slider.h"

#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// A 600 x 60 slider in the middle of the canvas with a fill and a knob; every notification is
// kept in order.
struct SliderScene {
  UiScene s;
  Slider* slider;
  ImageWidget* fill;
  UiRect* knob;
  std::vector<float> heard;

  explicit SliderScene(int w = 1080, int h = 1920, SceneObject* parent = nullptr) : s(w, h) {
    SceneObject* o = s.Rect("Volume", parent, {0.5f, 0.5f}, {0, 0}, {600, 60});
    o->AddComponent<ImageWidget>();
    slider = o->AddComponent<Slider>();
    SceneObject* f = s.Stretched("Fill", o);
    fill = f->AddComponent<ImageWidget>();
    // The fill is stretched over the whole track, so it is kept from being a pointer target of its
    // own. The knob stays one, and a press on it has to work as a press on the slider.
    fill->SetPointerTarget(false);
    SceneObject* k = s.Rect("Knob", o, {0.0f, 0.5f}, {0, 0}, {80, 80});
    k->AddComponent<ImageWidget>();
    knob = k->GetComponent<UiRect>();
    slider->SetFill(fill);
    slider->SetKnob(knob);
    slider->AddOnValueChanged([this](float v) { heard.push_back(v); });
    s.engine.Step();
  }
  // The screen point at a fraction of the track, on its middle line.
  Vector2 At(float t) const {
    // Screen bounds are in pixels, the same space as the pointer. On the 1080 wide screen the
    // track runs from x 240 to 840, so At(0.25f) has x 390.
    ScreenRect r = slider->Rect().ScreenBounds();
    return {r.xMin + t * (r.xMax - r.xMin), (r.yMin + r.yMax) * 0.5f};
  }
};

using Heard = std::vector<float>;

TEST(Slider, ATapJumpsToThePointerAndNotifiesOnce) {
  SliderScene t;
  t.s.Tap(t.At(0.25f));
  EXPECT_NEAR(t.slider->Value(), 0.25f, 1e-4f);
  ASSERT_EQ(t.heard.size(), 1u);
  EXPECT_FLOAT_EQ(t.heard[0], t.slider->Value());
  t.s.Tap(t.At(0.25f));
  EXPECT_EQ(t.heard.size(), 1u) << "the same place again is no change";
}

TEST(Slider, ADragFollowsThePointerAndStopsAtBothEnds) {
  SliderScene t;
  t.s.Down(t.At(0.1f));
  t.s.Move(t.At(0.5f));
  // Off the track up and down: the drag still reads only along the slider.
  t.s.Move(t.At(0.9f) + Vector2(0, 400));
  // Far past the right end reads as 1, and the next move, left of the track, as 0. The release
  // happens at that same point and adds no sixth notification.
  t.s.Move({5000, 0});
  t.s.Move({-300, 960});
  t.s.Up({-300, 960});
  ASSERT_EQ(t.heard.size(), 5u);
  const float expected[] = {0.1f, 0.5f, 0.9f, 1.0f, 0.0f};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(t.heard[i], expected[i], 1e-4f) << i;
  t.s.Move(t.At(0.7f));
  EXPECT_EQ(t.slider->Value(), 0.0f) << "after the release the pointer no longer moves it";
}

TEST(Slider, FillAndKnobShowTheValue) {
  SliderScene t;
  for (float v : {0.0f, 0.3f, 1.0f}) {
    t.slider->SetValue(v);
    t.s.engine.Step();
    EXPECT_FLOAT_EQ(t.fill->FillAmount(), v);
    EXPECT_EQ(t.fill->GetFillMethod(), FillMethod::Horizontal);
    // The knob's centre, not its edge, marks the value, so at 0 and 1 half of it hangs over the
    // end of the track.
    EXPECT_NEAR(t.knob->ScreenCenter().x, t.At(v).x, 1e-3f) << v;
    EXPECT_NEAR(t.knob->ScreenCenter().y, t.At(v).y, 1e-3f);
  }
}

TEST(Slider, ScriptWritesClampAndNotifyOnlyOnChange) {
  // The writes go to one slider in turn, so each case depends on the value before it. 7.0 clamps
  // to the 1.0 already set, and NaN leaves the 0.0 standing; neither notifies, which leaves four
  // entries for seven writes.
  SliderScene t;
  struct Case {
    float write, value;
  } cases[] = {{0.4f, 0.4f}, {0.4f, 0.4f},  {1.5f, 1.0f},
               {7.0f, 1.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
               {0.6f, 0.6f}};
  for (const Case& c : cases) {
    t.slider->SetValue(c.write);
    EXPECT_FLOAT_EQ(t.slider->Value(), c.value) << c.write;
  }
  EXPECT_EQ(t.heard, (Heard{0.4f, 1.0f, 0.0f, 0.6f}));
  t.slider->SetValueWithoutNotify(0.2f);
  EXPECT_FLOAT_EQ(t.slider->Value(), 0.2f);
  EXPECT_EQ(t.heard.size(), 4u);
}

TEST(Slider, NothingMovesItWhileItIsNotInteractive) {
  SliderScene t;
  // The group sits on the slider's own object. Switching it off blocks the tap as well as
  // SetSliderByUser, which reports the refusal by returning false.
  PanelGroup* g = t.slider->Object().AddComponent<PanelGroup>();
  g->SetInteractable(false);
  t.s.Tap(t.At(0.8f));
  EXPECT_EQ(t.slider->Value(), 0.0f);
  EXPECT_FALSE(t.s.ui->SetSliderByUser(*t.slider, 0.5f));
  g->SetInteractable(true);
  EXPECT_TRUE(t.s.ui->SetSliderByUser(*t.slider, 0.5f));
  EXPECT_EQ(t.heard, (Heard{0.5f}));
}

TEST(Slider, APressOnTheKnobIsThePressOfTheSlider) {
  SliderScene t;
  t.slider->SetValue(0.5f);
  // SetValue has already notified with 0.5; clearing leaves only what the press causes.
  t.heard.clear();
  Vector2 knob = t.knob->ScreenCenter();
  // The middle is at x 540, so this press at 560 lies (560 - 240) / 600, about 0.53, along the
  // track.
  t.s.Down(knob + Vector2(20, 0));  // on the knob, right of the middle
  EXPECT_GT(t.slider->Value(), 0.5f);
  t.s.Up(knob + Vector2(20, 0));
  EXPECT_EQ(t.heard.size(), 1u);
}

TEST(Slider, ItMeasuresInPixelsOnASmallerScreen) {
  SliderScene t(540, 960);  // the canvas at half scale
  t.s.Tap(t.At(0.75f));
  EXPECT_NEAR(t.slider->Value(), 0.75f, 1e-3f);
  // 600 units at half scale are 300 pixels.
  EXPECT_NEAR(t.slider->Rect().ScreenBounds().xMax - t.slider->Rect().ScreenBounds().xMin, 300.0f, 1e-3f);
}

TEST(Slider, InAScrollViewItsDragDoesNotScroll) {
  UiScene s;
  SceneObject* view = s.Rect("View", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 600});
  view->AddComponent<ImageWidget>();
  ScrollView* sv = view->AddComponent<ScrollView>();
  SceneObject* content = s.Rect("Content", view, {0.5f, 1.0f}, {0, 0}, {800, 1600});
  content->GetComponent<UiRect>()->SetPivot({0.5f, 1.0f});
  sv->SetContent(content->GetComponent<UiRect>());
  SceneObject* o = s.Rect("Volume", content, {0.5f, 1.0f}, {0, -100}, {600, 60});
  o->AddComponent<ImageWidget>();
  Slider* slider = o->AddComponent<Slider>();
  s.engine.Step();
  float before = sv->NormalizedPosition();
  ScreenRect r = slider->Rect().ScreenBounds();
  Vector2 start{r.xMin + 30, (r.yMin + r.yMax) * 0.5f};
  s.Down(start);
  // The content is 1000 taller than the view, so it could scroll, and the move has an upward part
  // of 150 to tempt it. The slider takes just the sideways part: (30 + 300) / 600 = 0.55.
  s.Move(start + Vector2(300, 150));
  s.Up(start + Vector2(300, 150));
  EXPECT_FLOAT_EQ(sv->NormalizedPosition(), before);
  EXPECT_NEAR(slider->Value(), 330.0f / 600.0f, 1e-3f);
}

}  // namespace
