/*
 * Checks which object a pointer reaches and when a button's click fires. Pointer input goes
 * through a hit test that takes the topmost target, with panel groups able to let it through; the
 * click then follows on release if the press began on the same button and the button may still be
 * used. The Click helper skips the hit test but keeps the rules for groups and buttons, so the
 * tests compare its answer with that of a real tap. Parameterised cases cover layered panels and
 * pointer paths, and single tests cover timing, failing callbacks and rotation.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// The middle of the default 1080 x 1920 screen, where the buttons stand. The 300 x 120 button
// spans x 390 to 690 and y 900 to 1020, so the other point is well outside it.
constexpr Vector2 CENTRE{540, 960};
constexpr Vector2 ELSEWHERE{100, 100};

// A button in the middle of the screen inside panel "Under" (with a group), and a full-screen
// overlay "Over" (with a group and a background image) drawn above it, inside "OverParent".
struct Layers {
  UiScene s;
  int clicks = 0;
  Button* button;
  PanelGroup* under;
  PanelGroup* underInner;
  PanelGroup* over;
  PanelGroup* overParent;
  SceneObject* overObject;

  // Creation order decides what is on top: the overlay branch is made after the one with the
  // button, so it covers it. The button receives the address of the click counter, so this object
  // must not be moved afterwards.
  Layers() {
    SceneObject* underObj = s.Stretched("Under", nullptr);
    under = underObj->AddComponent<PanelGroup>();
    SceneObject* innerObj = s.Stretched("UnderInner", underObj);
    underInner = innerObj->AddComponent<PanelGroup>();
    button = s.MakeButton("Play", innerObj, {0.5f, 0.5f}, {0, 0}, {300, 120}, &clicks);
    SceneObject* overParentObj = s.Stretched("OverParent", nullptr);
    overParent = overParentObj->AddComponent<PanelGroup>();
    overObject = s.Stretched("Over", overParentObj);
    over = overObject->AddComponent<PanelGroup>();
    // The image is what makes the overlay catch the pointer. Once it is no longer a target, the
    // button below is reached.
    overObject->AddComponent<ImageWidget>();
  }
};

// One change to the default layers and its expected result. In the unchanged layers the overlay is
// shown and takes the tap.
struct RoutingCase {
  const char* name;
  std::function<void(Layers&)> setUp;
  const char* hit;  // object HitTest finds at the centre, "" for none
  int clicks;       // after a tap at the centre
  bool helper;      // Click(button): the rules only, covering panels do not matter
};

class PanelGroupRouting : public ::testing::TestWithParam<RoutingCase> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelGroupRouting,
    ::testing::Values(
        RoutingCase{"OverlayHidden", [](Layers& l) { l.overObject->SetActive(false); }, "Play", 1, true},
        RoutingCase{"OverlayShownBlocks", [](Layers&) {}, "Over", 0, true},
        RoutingCase{"OverlayAtAlphaZeroStillBlocks", [](Layers& l) { l.over->SetAlpha(0.0f); }, "Over", 0,
                    true},
        RoutingCase{"OverlayNotBlockingLetsThrough", [](Layers& l) { l.over->SetBlocksInput(false); }, "Play",
                    1, true},
        RoutingCase{"OverlayParentNotBlockingLetsThrough",
                    [](Layers& l) { l.overParent->SetBlocksInput(false); }, "Play", 1, true},
        RoutingCase{"DisabledGroupHasNoEffect",
                    [](Layers& l) {
                      l.over->SetBlocksInput(false);
                      // With the group enabled the previous line would let the tap through to the
                      // button. Disabling the group cancels its settings, and the overlay blocks
                      // again.
                      l.over->SetEnabled(false);
                    },
                    "Over", 0, true},
        RoutingCase{"OverlayImageNotATarget",
                    [](Layers& l) { l.overObject->GetComponent<ImageWidget>()->SetPointerTarget(false); },
                    "Play", 1, true},
        RoutingCase{"OuterGroupNotInteractable",
                    [](Layers& l) {
                      // The overlay is hidden so that only the group around the button can stop
                      // the click. A group that isn't interactable still lets the button be hit;
                      // the tap lands on it and does nothing.
                      l.overObject->SetActive(false);
                      l.under->SetInteractable(false);
                    },
                    "Play", 0, false},
        RoutingCase{"InnerInteractableCannotOverrideOuter",
                    [](Layers& l) {
                      l.overObject->SetActive(false);
                      l.under->SetInteractable(false);
                      // Settings of nested groups combine, and an inner group can't restore what
                      // an outer one has refused.
                      l.underInner->SetInteractable(true);
                    },
                    "Play", 0, false},
        RoutingCase{"OuterGroupNotBlockingHidesTheButton",
                    [](Layers& l) {
                      l.overObject->SetActive(false);
                      // Unlike a group that isn't interactable, one that doesn't block input takes
                      // the button out of the hit test altogether, so nothing is found. The Click
                      // helper refuses as well.
                      l.under->SetBlocksInput(false);
                    },
                    "", 0, false},
        RoutingCase{"ButtonNotInteractable",
                    [](Layers& l) {
                      l.overObject->SetActive(false);
                      // The button stays the hit object, so the tap doesn't pass on to anything
                      // behind it.
                      l.button->SetInteractable(false);
                    },
                    "Play", 0, false},
        RoutingCase{
            "LaterSiblingIsOnTop",
            [](Layers& l) {
              l.overObject->SetActive(false);
              // The cover is made later under the same parent and lies over the centre, so it
              // takes the tap. The helper still clicks the button, since it ignores what lies on
              // top.
              l.s.MakeButton("Cover", l.button->Object().Parent(), {0.5f, 0.5f}, {0, 0}, {50, 50}, nullptr);
            },
            "Cover", 0, true}),
    [](const ::testing::TestParamInfo<RoutingCase>& tp) { return std::string(tp.param.name); });

TEST_P(PanelGroupRouting, HitTestAndTapFollowTheGroups) {
  const RoutingCase& c = GetParam();
  Layers l;
  c.setUp(l);
  l.s.engine.Step();
  SceneObject* hit = l.s.ui->HitTest(CENTRE);
  EXPECT_EQ(hit ? hit->Name() : std::string(), c.hit);
  l.s.Tap(CENTRE);
  EXPECT_EQ(l.clicks, c.clicks);
  // The tap may already have clicked the button, so the helper's effect is measured as a
  // difference.
  int before = l.clicks;
  EXPECT_EQ(l.s.ui->Click(*l.button), c.helper);
  EXPECT_EQ(l.clicks - before, c.helper ? 1 : 0);
}

namespace {

// Counts, in its frame tick, the clicks that happened before it in the same frame.
struct ClickWatcher : Script {
  // Both pointers have to be set before the first step, as the tick follows them without a check.
  int* clicks = nullptr;
  std::vector<int>* seen = nullptr;
  void OnTick() override { seen->push_back(*clicks); }
};

// A path needs at least two points, since its first is the press and its last the release.
struct PressCase {
  const char* name;
  std::vector<Vector2> path;  // press at the first point, move through the others, release at the last
  int clicks;
};

class PressRelease : public ::testing::TestWithParam<PressCase> {};

}  // namespace

// Only the ends of the path count. Sliding off and back on still clicks, while crossing the button
// in a press that began elsewhere does not.
INSTANTIATE_TEST_SUITE_P(
    Paths, PressRelease,
    ::testing::Values(PressCase{"PressAndReleaseOnIt", {CENTRE, CENTRE}, 1},
                      PressCase{"PressOnItReleaseElsewhere", {CENTRE, ELSEWHERE}, 0},
                      PressCase{"PressElsewhereReleaseOnIt", {ELSEWHERE, CENTRE}, 0},
                      PressCase{"SlideOffAndBackOn", {CENTRE, ELSEWHERE, CENTRE}, 1},
                      PressCase{"PressElsewhereSlideAcross", {ELSEWHERE, CENTRE, ELSEWHERE}, 0}),
    [](const ::testing::TestParamInfo<PressCase>& tp) { return std::string(tp.param.name); });

TEST_P(PressRelease, ButtonClicksOnReleaseOfAPressThatBeganOnIt) {
  const PressCase& c = GetParam();
  UiScene s;
  int clicks = 0;
  s.MakeButton("Play", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 120}, &clicks);
  std::vector<int> seen;
  auto* watcher = s.engine.CreateObject("Watcher")->AddComponent<ClickWatcher>();
  watcher->clicks = &clicks;
  watcher->seen = &seen;
  s.engine.Step();
  // Drops the entry from the setup step, so what remains starts with the press frame.
  seen.clear();

  s.Down(c.path.front());
  // The press is still a world tap: the UI does not swallow it.
  EXPECT_TRUE(s.engine.GetInput().PointerPressedThisFrame());
  // Visits only the points between the first and the last, so a path of two points makes no move
  // here.
  for (size_t i = 1; i + 1 < c.path.size(); ++i) s.Move(c.path[i]);
  EXPECT_EQ(clicks, 0) << "nothing fires before the release";
  s.Up(c.path.back());
  EXPECT_EQ(clicks, c.clicks);
  // The click comes in the UI events phase, before the frame ticks of the release frame.
  EXPECT_EQ(seen.back(), c.clicks);
}

TEST(UiRouting, ButtonTurnedOffBetweenPressAndReleaseDoesNotClick) {
  UiScene s;
  int clicks = 0;
  Button* b = s.MakeButton("Play", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 120}, &clicks);
  s.Down(CENTRE);
  EXPECT_EQ(s.ui->PressedControl(), b);
  // The button is usable at the press and refused at the release, so its state has to be looked at
  // again then. The pressed control is cleared even though no click came of it.
  b->SetInteractable(false);
  s.Up(CENTRE);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(s.ui->PressedControl(), nullptr);
}

TEST(UiRouting, TapAtPressesOneFrameAndReleasesTheNext) {
  UiScene s;
  int clicks = 0;
  s.MakeButton("Play", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 120}, &clicks);
  // One call queues both halves of a tap. A single step delivers just the press, so a caller needs
  // two steps to see the click.
  s.engine.GetInput().TapAt(CENTRE);
  s.engine.Step();
  EXPECT_EQ(clicks, 0);
  s.engine.Step();
  EXPECT_EQ(clicks, 1);
}

TEST(UiRouting, ClickHelperRefusesInactiveDisabledAndGroupedOffButtons) {
  struct Case {
    const char* name;
    std::function<void(Button&, PanelGroup&)> setUp;
    bool fires;
  };
  // Visibility isn't among the rules: a group at alpha 0 still lets the click through, just as an
  // overlay at alpha 0 still blocks a tap.
  const Case cases[] = {
      {"plain", [](Button&, PanelGroup&) {}, true},
      {"not interactable", [](Button& b, PanelGroup&) { b.SetInteractable(false); }, false},
      {"component disabled", [](Button& b, PanelGroup&) { b.SetEnabled(false); }, false},
      {"object inactive", [](Button& b, PanelGroup&) { b.Object().SetActive(false); }, false},
      {"group not interactable", [](Button&, PanelGroup& g) { g.SetInteractable(false); }, false},
      {"group not blocking", [](Button&, PanelGroup& g) { g.SetBlocksInput(false); }, false},
      {"group at alpha 0", [](Button&, PanelGroup& g) { g.SetAlpha(0.0f); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s;
    SceneObject* panel = s.Stretched("Panel", nullptr);
    auto* group = panel->AddComponent<PanelGroup>();
    int clicks = 0;
    Button* b = s.MakeButton("Play", panel, {0.5f, 0.5f}, {0, 0}, {300, 120}, &clicks);
    c.setUp(*b, *group);
    // The return value and the counter must agree, so a refusal can't fire the callback and an
    // acceptance can't skip it.
    EXPECT_EQ(s.ui->Click(*b), c.fires);
    EXPECT_EQ(clicks, c.fires ? 1 : 0);
  }
}

TEST(UiRouting, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
  UiScene s;
  int clicks = 0;
  Button* b = s.MakeButton("Play", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 120}, nullptr);
  // The failing callback is added first, so the count of 1 shows that the loop went on after it
  // and not merely that another ran before it.
  b->AddOnClick([] { throw std::runtime_error("boom"); });
  b->AddOnClick([&] { ++clicks; });
  s.Tap(CENTRE);
  EXPECT_EQ(clicks, 1);
  auto exceptions = s.engine.GetLog().CapturedTexts(LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  // The entry names the button's object as well as the exception's message, so the failing control
  // can be found from the log.
  EXPECT_NE(exceptions[0].find("Play"), std::string::npos);
  EXPECT_NE(exceptions[0].find("boom"), std::string::npos);
}

TEST(UiRouting, RotatedButtonIsHitInsideItsTurnedRectangleOnly) {
  UiScene s;
  int clicks = 0;
  Button* b = s.MakeButton("Icon", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 60}, &clicks);
  b->Rect().SetLocalEulerAngles({0, 0, 90});  // now 60 wide and 400 tall on screen
  // After the turn the button spans x 510 to 570 and y 760 to 1160, so (540, 1110) is inside
  // although it would miss the unturned shape.
  s.Tap({540, 960 + 150});
  EXPECT_EQ(clicks, 1);
  // The reverse case: (690, 960) lies inside the unturned 400 x 60 shape but outside the turned
  // one, so the count must stay at 1.
  s.Tap({540 + 150, 960});
  EXPECT_EQ(clicks, 1);
}
