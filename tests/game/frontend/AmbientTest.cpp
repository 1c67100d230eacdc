// The ambient scripts in the real scene: the crowd in the stands, the search's ellipsis, the
// frame-time overlay and the slider's percentage label.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Hsv.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/Crowd.h"
#include "game/frontend/FPSDisplay.h"
#include "game/frontend/SliderValuePass.h"
#include "game/frontend/Spactator.h"
#include "game/scene/SettingsPanel.h"

#include "GameFixture.h"

using namespace engine;
using game::FPSDisplay;
using game::LevelManager;
using game::Spactator;

namespace gametest {
namespace {

// Runs the tests on the installed game scene with the frame-time overlay's static switch off. The
// switch outlives an engine, so it is cleared before the scene is built and again after it is torn
// down; otherwise a test that forces the overlay on would leave it on for the next one.
class Ambient : public GameFixture {
 protected:
  void SetUp() override {
    FPSDisplay::forcedOn = false;
    GameFixture::SetUp();
  }
  void TearDown() override {
    GameFixture::TearDown();
    FPSDisplay::forcedOn = false;
  }
  UiSystem& Ui() { return *E().Module<UiSystem>(); }
  TextLabel& DotsLabel() {
    return *E().FindObject("Canvas")->FindChild("Search/Dots")->GetComponent<TextLabel>();
  }
  // The crowd of the scene: one script for every fan in the stands, shown or hidden.
  game::Crowd& TheCrowd() {
    // The size check does not stop the test, so at(0) turns an empty list into an exception
    // instead of an invalid read.
    std::vector<game::Crowd*> crowds = E().FindObject("Field")->GetComponentsInHierarchy<game::Crowd>(true);
    EXPECT_EQ(crowds.size(), 1u);
    return *crowds.at(0);
  }
};

TEST_F(Ambient, AboutSixInTenOfTheCrowdAreHidden) {
  // The figures make their draws during the first step, so the share means nothing before it.
  E().Step();
  const std::vector<game::Crowd::Fan>& crowd = TheCrowd().Fans();
  // A small crowd would scatter too widely for the tolerance: at 200 figures the spread is
  // sqrt(0.6 * 0.4 / 200), about 0.035.
  ASSERT_GT(crowd.size(), 200u);
  size_t hidden = static_cast<size_t>(
      std::count_if(crowd.begin(), crowd.end(), [](const game::Crowd::Fan& f) { return !f.shown; }));
  double share = static_cast<double>(hidden) / static_cast<double>(crowd.size());
  // Over a few hundred figures the share's spread is under 0.03: this is three of it either side.
  EXPECT_NEAR(share, 0.6, 0.09) << hidden << " of " << crowd.size();
}

TEST_F(Ambient, TheCrowdHopsOnlyWhileTheGameStateIsOne) {
  E().Step();
  game::Crowd& crowd = TheCrowd();
  // Holds indices into Fans(); start[k] below belongs to the fan shown[k], so the two lists must
  // keep the same order.
  std::vector<size_t> shown;
  for (size_t i = 0; i < crowd.Fans().size(); ++i)
    if (crowd.Fans()[i].shown) shown.push_back(i);
  ASSERT_GT(shown.size(), 50u);
  std::vector<Vector3> start;
  for (size_t i : shown) start.push_back(crowd.FanPosition(i));

  // State 1 has to come last: heights are compared with those taken before the loop, and after
  // hopping a figure could be in mid-air when the next state began.
  for (int state : {0, 2, 1}) {
    LevelManager::gameState = state;
    float highest = 0.0f;
    for (int frame = 0; frame < 150; ++frame) {
      E().Step();
      for (size_t k = 0; k < shown.size(); ++k) {
        Vector3 p = crowd.FanPosition(shown[k]);
        float up = p.y - start[k].y;
        ASSERT_FLOAT_EQ(p.x, start[k].x);
        ASSERT_FLOAT_EQ(p.z, start[k].z);
        // A figure with z below the limit keeps its seat in state 1 too, so it is held to the same
        // exact check as in the other states.
        if (state != 1 || start[k].z < Spactator::STILL_BELOW_Z) {
          ASSERT_FLOAT_EQ(p.y, start[k].y)
              << "figure " << k << " at z " << start[k].z << " in state " << state;
          continue;
        }
        ASSERT_GE(up, 0.0f);
        ASSERT_LE(up, 2.0f / 3.0f + 1e-4f);
        highest = std::max(highest, up);
      }
    }
    if (state == 1) {
      // The bounds above would also pass if nobody moved; this shows that at least one figure came
      // near the top.
      EXPECT_GT(highest, 0.6f) << "the figures level with the end zone hop up to 2/3";
    }
  }
  for (size_t i : shown) EXPECT_EQ(crowd.Fans()[i].hops, crowd.Fans()[i].seat.z >= Spactator::STILL_BELOW_Z);
}

TEST_F(Ambient, TheCrowdDrawsFromThePresentationStreamOnly) {
  Random& looks = E().GetPresentationRandom();
  // Recording has to be on before the first step, because that is when the figures draw.
  looks.SetRecording(true);
  E().Step();
  // Four draws a figure, hidden ones included, and nothing else of the scene draws there: the
  // game's stream, and every play after the load, are left as they were.
  EXPECT_EQ(looks.Draws().size(), 4 * TheCrowd().Fans().size());
}

TEST_F(Ambient, TheSearchShowsSixEllipsesAndThenKeepsTheLast) {
  E().Step();
  LM().StartSearching();
  // The first text is read before any step and counts as frame 0, so the lists hold the starting
  // text and then each change.
  std::vector<std::string> shown{DotsLabel().Text()};
  std::vector<int> frames{0};
  // Five changes half a second apart end near frame 150; the remaining 150 frames show that the
  // last text stays.
  for (int frame = 1; frame <= 300; ++frame) {
    E().Step();
    if (DotsLabel().Text() != shown.back()) {
      shown.push_back(DotsLabel().Text());
      frames.push_back(frame);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{".", ". .", ". . .", ".", ". .", ". . ."}));
  // Half a second each: 30 frames at 60 a second, or one more.
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i] - frames[i - 1], 30, 1) << i;
}

TEST_F(Ambient, ShowingTheSearchAgainDoesNotRestartTheEllipsis) {
  E().Step();
  LM().StartSearching();
  // Frame 40 lies between the first change, near 30, and the second, near 60.
  E().Step(40);
  ASSERT_EQ(DotsLabel().Text(), ". .");
  SceneObject& search = LM().Search->Object();
  search.SetActive(false);
  search.SetActive(true);
  // Eight more half seconds would let a resumed or a restarted run reach its last text, three
  // dots, so two dots at the end rule out both.
  E().Step(240);
  EXPECT_EQ(DotsLabel().Text(), ". .") << "hidden, its steps ended; shown again, they do not begin anew";
}

TEST(AmbientTexts, FrameTimeOverlayText) {
  // The text gives milliseconds to one decimal and 1 / deltaTime as a whole number: 0.0333 s is
  // 33.3 ms and 30.03 frames a second, shown as 30.
  struct Case {
    float deltaTime;
    const char* text;
  } cases[] = {{1.0f / 60.0f, "16.7 ms (60 fps)"}, {0.02f, "20.0 ms (50 fps)"},
               {0.1f, "100.0 ms (10 fps)"},        {0.0333f, "33.3 ms (30 fps)"},
               {0.00125f, "1.3 ms (800 fps)"},     {0.5f, "500.0 ms (2 fps)"}};
  for (const Case& c : cases) EXPECT_EQ(FPSDisplay::Text(c.deltaTime), c.text) << c.deltaTime;
}

TEST_F(Ambient, FrameTimeOverlayFromTheCommandLineDrawsInTheTopLeftCorner) {
  // The fixture has already built a scene with the switch off, so it is torn down and built again.
  // The order matters: TearDown clears the switch, and so would this class's own SetUp, which is
  // why the base version is called after setting it.
  TearDown();
  FPSDisplay::forcedOn = true;
  GameFixture::SetUp();
  E().Step();
  E().GetTime().SetTimeScale(0.25f);  // slow motion: the overlay measures unscaled time
  E().Step(59);
  FPSDisplay& fps = *E().FindFirst<FPSDisplay>();
  // The value starts at 0 and closes a tenth of the gap to the frame time each frame, so n frames
  // reach (1 - 0.9^n) of it: about 16.64 ms after the 1 + 59 steps here. Scaled time would have
  // pulled it towards 4.17 ms.
  EXPECT_NEAR(fps.deltaTime, (1.0f / 60.0f) * (1.0f - std::pow(0.9f, 60.0f)), 1e-6f);
  ASSERT_EQ(Ui().GuiLabels().size(), 1u);
  const UiSystem::GuiLabelRecord& label = Ui().GuiLabels()[0];
  EXPECT_EQ(label.text, FPSDisplay::Text(fps.deltaTime));
  EXPECT_FLOAT_EQ(label.rect.x, 0.0f);
  EXPECT_FLOAT_EQ(label.rect.y, 0.0f);
  EXPECT_FLOAT_EQ(label.rect.w, 540.0f);
  EXPECT_FLOAT_EQ(label.rect.h, 19.0f) << "2 h / 100 in whole pixels";
  EXPECT_FLOAT_EQ(label.fontSize, 19.0f);
  EXPECT_EQ(label.alignment, TextAlignment::UpperLeft);
  EXPECT_FLOAT_EQ(label.color.r, 1.0f);
  EXPECT_FLOAT_EQ(label.color.a, 1.0f);
}

TEST_F(Ambient, TheSettingsToggleSwitchesTheOverlayAndRemembersIt) {
  E().Step();
  ASSERT_FALSE(E().FindFirst<FPSDisplay>()->Enabled()) << "off unless asked for";
  E().Step();
  EXPECT_TRUE(Ui().GuiLabels().empty());
  LM().OpenSettings();
  E().Step(40);
  auto& toggle = *E().FindObject("FrameTimeToggle")->GetComponent<Toggle>();
  ASSERT_TRUE(Ui().SetToggleByUser(toggle, true));
  E().Step();
  EXPECT_TRUE(E().FindFirst<FPSDisplay>()->Enabled());
  EXPECT_EQ(Ui().GuiLabels().size(), 1u);
  EXPECT_EQ(prefs->GetInt(game::SettingsPanel::FRAME_TIME_OVERLAY), 1);
  // Taken after the toggle has stored its value, so the one extra flush below belongs to closing
  // the panel.
  int flushes = prefs->FlushCount();
  ASSERT_TRUE(Ui().Click(*E().FindObject("Settings")->FindChild("Card/Close")->GetComponent<Button>()));
  EXPECT_EQ(prefs->FlushCount(), flushes + 1) << "closing the panel makes the setting last";

  // The next load starts with it on, and its box ticked.
  LM().PC->Restart();
  E().Step(2);
  // The overlay and the toggle are looked up again, since the reference taken above belongs to the
  // scene before the restart.
  EXPECT_TRUE(E().FindFirst<FPSDisplay>()->Enabled());
  EXPECT_TRUE(
      E().FindObject("Canvas")->FindChild("Settings/Card/FrameTimeToggle")->GetComponent<Toggle>()->IsOn());
}

TEST(AmbientTexts, SliderPercentRoundsHalvesToEven) {
  Engine e;
  SceneObject* o = e.CreateObject("Value");
  auto* label = o->AddComponent<TextLabel>();
  auto* pass = o->AddComponent<game::SliderValuePass>();
  // No step has run yet, so the script's start hook has not either; the call must leave the label
  // empty and do no harm.
  pass->UpdateProgress(0.5f);
  EXPECT_EQ(label->Text(), "") << "nothing to show it on before the start hook";
  e.Step();
  // The values in odd eighths are exact in binary, so their percentages are true ties and go to
  // the even neighbour: 12.5 to 12, 37.5 to 38, 62.5 to 62 and 87.5 to 88.
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.42f, "42%"},  {0.125f, "12%"}, {0.375f, "38%"}, {0.625f, "62%"},
               {0.875f, "88%"}, {0.0f, "0%"},    {1.0f, "100%"}};
  for (const Case& c : cases) {
    pass->UpdateProgress(c.value);
    EXPECT_EQ(label->Text(), c.text) << c.value;
  }
}

// One figure outside the game scene, with exact draws: a shirt of the given hue and a head.
struct Figure {
  // Each figure has an engine of its own, so draws queued for one figure cannot be used up by
  // another. The pointers below lead to components in this engine and are good for as long as it
  // lives.
  Engine engine;
  Spactator* script;
  MeshRenderer* body;
  MeshRenderer* head;

  // The default z of 80 is past the limit of 65, so the script stays switched on unless a test
  // asks for less.
  explicit Figure(float hue, float z = 80.0f) {
    SceneObject* fan = engine.CreateObject("Fan");
    fan->SetPosition({10, 2, z});
    auto mesh = Mesh::Box({1, 1, 1});
    // The shirt needs some saturation, because a test reads its hue back and a grey has none.
    body = fan->AddComponent<MeshRenderer>(mesh, std::make_shared<Material>(HSVToRGB(hue, 0.8f, 0.9f)));
    SceneObject* h = engine.CreateObject("Head", fan);
    head = h->AddComponent<MeshRenderer>(mesh, std::make_shared<Material>(Color::White()));
    script = fan->AddComponent<Spactator>();
    // These are the two ends of the skin blend. They have to be set before the first step, in
    // which the script picks its colours.
    script->skin1 = Color(1.0f, 0.8f, 0.6f);
    script->skin2 = Color(0.2f, 0.1f, 0.0f);
  }
};

TEST(AmbientFigure, HueShiftWrapsIntoZeroToOne) {
  // The sum wraps around the hue circle: 0.1 - 0.3 = -0.2 becomes 0.8, and 1.0 + 0.5 = 1.5 becomes
  // 0.5.
  struct Case {
    float hue, shift, expected;
  } cases[] = {{0.1f, -0.3f, 0.8f}, {0.9f, 0.3f, 0.2f}, {0.5f, 0.0f, 0.5f},
               {0.0f, -0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}, {0.25f, 0.5f, 0.75f}};
  for (const Case& c : cases)
    EXPECT_NEAR(Spactator::ShiftHue(c.hue, c.shift), c.expected, 1e-6f) << c.hue << " " << c.shift;
}

TEST(AmbientFigure, TheShirtsHueMovesByItsDrawLessAHalf) {
  struct Case {
    float hue, draw, expected;
  } cases[] = {
      {0.1f, 0.2f, 0.8f},    // shifted to -0.2
      {0.9f, 0.8f, 0.2f},    // shifted to 1.2
      {0.45f, 0.5f, 0.45f},  // no shift
      {0.3f, 1.0f, 0.8f},    // the largest shift up stays inside
  };
  for (const Case& c : cases) {
    Figure f(c.hue);
    Random& looks = f.engine.GetPresentationRandom();
    // The order of this list matters: the first draw decides whether the figure is hidden, the
    // second its skin, the third the shirt's hue, and the fourth is kept in rnd_.
    for (float v : {0.6f, 0.5f, c.draw, 0.25f}) looks.QueueValue(v);
    f.engine.Step();
    EXPECT_EQ(looks.QueuedCount(), 0u) << "four draws per figure";
    Color shirt = f.body->CurrentMaterial().GetColor();
    EXPECT_NEAR(RGBToHSV(shirt).h, c.expected, 1e-4f) << "hue " << c.hue << ", draw " << c.draw;
    Color glow = f.body->CurrentMaterial().GetColor(Material::EMISSION_COLOR);
    // The glow is a sixth of the shirt's colour after the hue shift, not of the colour the figure
    // was built with.
    EXPECT_NEAR(glow.r, shirt.r / 6.0f, 1e-6f);
    EXPECT_NEAR(glow.a, 1.0f / 6.0f, 1e-6f) << "all four channels, the opaque alpha too";
  }
}

TEST(AmbientFigure, SkinFromTheSquareOfItsDrawAndAShareHidden) {
  // The draws sit on either side of the limit: 0.59 hides the figure, while 0.6 itself still shows
  // it.
  for (float first : {0.59f, 0.6f}) {
    Figure f(0.5f);
    Random& looks = f.engine.GetPresentationRandom();
    for (float v : {first, 0.5f, 0.5f, 0.25f}) looks.QueueValue(v);
    f.engine.Step();
    EXPECT_EQ(f.script->Object().ActiveSelf(), first >= 0.6f) << first;
    Color skin = f.head->CurrentMaterial().GetColor();
    // The draw of 0.5 squared is 0.25, so red is 1.0 - 0.8 * 0.25 = 0.8 and blue is 0.6 * 0.75 =
    // 0.45. This holds for the hidden figure as well, which is coloured all the same.
    EXPECT_NEAR(skin.r, 1.0f + (0.2f - 1.0f) * 0.25f, 1e-6f) << "lerp by r squared, r = 0.5";
    EXPECT_NEAR(skin.b, 0.6f * 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(f.script->rnd_, 0.25f);
  }
}

TEST(AmbientFigure, NearTheStartLineTheScriptSwitchesItselfOff) {
  // One z is just under the limit and one exactly on it; the figure at 65 still hops.
  for (float z : {64.9f, 65.0f}) {
    Figure f(0.5f, z);
    // A first draw of 0.9 keeps the figure shown, so its z alone decides whether it hops.
    for (float v : {0.9f, 0.5f, 0.5f, 0.5f}) f.engine.GetPresentationRandom().QueueValue(v);
    f.engine.Step();
    EXPECT_EQ(f.script->Enabled(), z >= 65.0f) << z;
    LevelManager::gameState = 1;
    f.engine.Step(30);
    // The state is static and this test has no fixture to reset it, so it is put back here before
    // it can reach the next figure or a later test.
    LevelManager::gameState = 0;
    // The seat is at y = 2, so any other height after the 30 frames means the figure was hopping.
    EXPECT_EQ(f.script->Object().Position().y != 2.0f, z >= 65.0f) << z;
  }
}

}  // namespace
}  // namespace gametest
