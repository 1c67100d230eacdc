/*
 * Runs AnimationController through whole engine frames and checks its triggers, clip events, root
 * offsets and bone poses. A test registers small JSON clips, describes a graph over them, has
 * Make() build a skeleton with a controller, and then calls Step() and looks at the outcome. The
 * clips have to be registered before Make(), because setting the graph already matches their
 * tracks to the bones. With the fixed step of 1/60 s, a time in a clip turns into a number of
 * frames by multiplying by 60.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/HumanRig.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"

using namespace engine;
using nlohmann::json;

namespace {

// These pointers do not own anything: the objects belong to the engine, so a Figure must not be
// used once its root has been destroyed.
struct Figure {
  SceneObject* root = nullptr;
  SceneObject* model = nullptr;
  AnimationController* controller = nullptr;
  std::array<SceneObject*, HumanRig::BONE_COUNT> bones{};
  SceneObject* Bone(HumanBone b) const { return bones[BoneIndex(b)]; }
};

EngineConfig Config(double dt = 1.0 / 60.0) {
  EngineConfig c;
  c.fixedDt = dt;
  c.assetDir = GD_DEFAULT_ASSET_DIR;
  return c;
}

struct ControllerTest : ::testing::Test {
  // The engine is a member of the fixture, so a test starts with its own clock, log and assets.
  // Figures made within one test share them.
  Engine e{Config()};
  ControllerTest() {
    e.GetLog().SetCapture(true);
    e.AddModule(std::make_unique<AnimationSystem>(e));
  }
  // The order matters: the skeleton has to stand before SetGraph, which looks up the bones that
  // the clips' tracks name and warns about those it cannot find.
  Figure Make(const AnimationGraph& graph, const char* modelName = "Model") {
    Figure f;
    f.root = e.CreateObject("Figure");
    f.model = e.CreateObject(modelName, f.root);
    f.model->SetLocalPosition({0, HumanRig::HipHeight(), 0});
    f.bones = HumanRig::BuildSkeleton(*f.model);
    f.controller = f.model->AddComponent<AnimationController>();
    f.controller->SetGraph(graph);
    return f;
  }
};

AnimationStateDef StateOf(const char* name, const char* clip) {
  AnimationStateDef s;
  s.name = name;
  s.clip = clip;
  return s;
}

}  // namespace

TEST_F(ControllerTest, TriggersLatchUntilATransitionTakesThem) {
  // The clip has a length but no tracks, since this test looks at states and triggers and not at
  // poses.
  e.GetAssets().AddJson("test/Hold", json::parse(R"({"length": 1, "loop": true})"));
  AnimationGraph g;
  g.name = "Latch";
  g.triggers = {"Go", "Back", "Jump"};
  AnimationLayerDef base;
  base.name = "Base";
  for (const char* s : {"A", "B", "C"}) base.states.push_back(StateOf(s, "test/Hold"));
  // A transition with an empty source applies from whatever state is current, which is how "Back"
  // later leads from C to A. "Go" and "Jump" are taken from A alone.
  base.transitions = {{"A", "Go", "B", 0.1f}, {"", "Back", "A", 0.1f}, {"A", "Jump", "C", 0.0f}};
  g.layers.push_back(base);
  Figure f = Make(g);

  // The graph starts in its first state, A, so "Jump" can be taken on the very first step.
  f.controller->SetTrigger("Jump");
  e.Step();
  ASSERT_EQ(f.controller->CurrentState(), "C");
  // No transition leaves C on "Go": it stays pending, and setting it again keeps its frame.
  e.Step();
  // The frame is noted before the trigger is set. "Go" is then set at setAt and again five steps
  // later, so setFrame has to stay at setAt while lastSetFrame moves to setAt + 5.
  int64_t setAt = e.GetTime().FrameCount();
  f.controller->SetTrigger("Go");
  e.Step(5);
  f.controller->SetTrigger("Go");
  e.Step(5);
  AnimationController::TriggerState go = f.controller->Trigger("Go");
  EXPECT_TRUE(go.pending);
  EXPECT_EQ(go.setFrame, setAt);
  EXPECT_EQ(go.lastSetFrame, setAt + 5);
  // A value of -1 means that no transition has taken the trigger yet.
  EXPECT_EQ(go.consumedFrame, -1);
  EXPECT_EQ(f.controller->CurrentState(), "C");

  // Back to A: the same evaluation does not chain on (one pass), the next one takes "Go".
  f.controller->SetTrigger("Back");
  e.Step();
  EXPECT_EQ(f.controller->CurrentState(), "A");
  EXPECT_TRUE(f.controller->Trigger("Go").pending);
  e.Step();
  EXPECT_EQ(f.controller->CurrentState(), "B");
  EXPECT_FALSE(f.controller->Trigger("Go").pending);
  EXPECT_EQ(f.controller->Trigger("Go").consumedFrame, e.GetTime().FrameCount());
  // "Back" was taken one step before "Go", so its frame is one lower than the current count.
  EXPECT_EQ(f.controller->Trigger("Back").consumedFrame, e.GetTime().FrameCount() - 1);

  // A reset clears a pending trigger.
  f.controller->SetTrigger("Jump");
  // No transition leaves B on "Jump", so the pending flag checked below is what shows that the
  // reset worked, not the state.
  f.controller->ResetTrigger("Jump");
  e.Step();
  EXPECT_FALSE(f.controller->Trigger("Jump").pending);
  EXPECT_EQ(f.controller->CurrentState(), "B");
}

TEST_F(ControllerTest, AnEventHandlerThatSwitchesTheControllerOffStopsItsFrame) {
  // Two events at the same time: the first receiver turns the controller off (as a ragdoll
  // switch does); the second must not arrive.
  e.GetAssets().AddJson("test/TwoEvents", json::parse(R"({"length": 1, "events": [
      {"time": 0.1, "method": "First"}, {"time": 0.1, "method": "Second"}]})"));
  AnimationGraph g;
  g.name = "Events";
  AnimationLayerDef base;
  base.states.push_back(StateOf("S", "test/TwoEvents"));
  g.layers.push_back(base);
  Figure f = Make(g);
  // Clip events reach a script through the names it registers, so these must match the "method"
  // values in the JSON.
  struct Receiver : Script {
    AnimationController* c = nullptr;
    std::vector<std::string> calls;
    Receiver() {
      RegisterMethod("First", [this] {
        calls.push_back("First");
        c->SetEnabled(false);
      });
      RegisterMethod("Second", [this] { calls.push_back("Second"); });
    }
  };
  auto* r = f.model->AddComponent<Receiver>();
  // This has to be set before the first step, because the "First" handler dereferences it.
  r->c = f.controller;
  // Twelve steps are 0.2 s, well past the events at 0.1 s, which fall due around the sixth. A late
  // "Second" would therefore still be caught.
  e.Step(12);
  EXPECT_EQ(r->calls, std::vector<std::string>{"First"});
}

TEST_F(ControllerTest, ARequiredEventComesEvenFromAClipThatLacksIt) {
  // When the clip does not raise the event itself, it is due at the end of the clip: at 0.5 s, or
  // frame 30, for the two clips of that length, and at 1 s, or frame 60, for the malformed one.
  struct Case {
    const char* what;
    const char* clip;
    double releaseAt;  // seconds after the state starts
    int problems;      // log lines about the missing event
  } cases[] = {
      {"the clip raises it", R"({"length": 0.5, "events": [{"time": 0.3, "method": "Release"}]})", 0.3, 0},
      {"the clip raises another", R"({"length": 0.5, "events": [{"time": 0.1, "method": "Other"}]})", 0.5, 1},
      {"the clip has no events", R"({"length": 0.5})", 0.5, 1},
      {"the clip is malformed", R"({"length": "long"})", 1.0, 1},  // the empty clip lasts a second
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clips are parsed once per path, so a path used again would bring back the clip of an earlier
    // case.
    const std::string path = "test/Throw" + std::to_string(n++);
    e.GetAssets().AddJson(path, json::parse(c.clip));
    AnimationGraph g;
    g.name = "Throw";
    AnimationLayerDef base;
    base.states.push_back(StateOf("Throw", path.c_str()));
    base.states.back().requiredEvent = "Release";
    g.layers.push_back(base);
    // Cleared before the figure is made, so that lines logged while the graph is being set count
    // towards this case as well.
    e.GetLog().ClearCaptured();
    Figure f = Make(g);
    struct Receiver : Script {
      std::vector<int64_t> frames;
      Receiver() {
        RegisterMethod("Release", [this] { frames.push_back(GetEngine().GetTime().FrameCount()); });
        RegisterMethod("Other", [] {});
      }
    };
    auto* r = f.model->AddComponent<Receiver>();
    const int64_t start = e.GetTime().FrameCount();
    // 150 steps are 2.5 s, more than twice the latest release time, which leaves room for a
    // wrongly repeated event to show up.
    e.Step(150);
    ASSERT_EQ(r->frames.size(), 1u) << "once, and never again while the last pose holds";
    // The tolerance allows a frame of rounding either way: a release at 0.3 s is expected at frame
    // 18, so 17 and 19 pass too.
    EXPECT_NEAR(static_cast<double>(r->frames[0] - start), c.releaseAt * 60.0, 1.5);
    // In the malformed case the parse error is logged as well, but it does not contain this text
    // and so is not counted.
    EXPECT_EQ(e.GetLog().CountContaining("\"Release\" event"), c.problems);
    e.Destroy(f.root);
    e.Step();
  }
}

TEST_F(ControllerTest, ATrackForABoneTheFigureLacksIsToldOncePerRun) {
  e.GetAssets().AddJson("test/Stray",
                        json::parse(R"({"length": 1, "bones": {"NoSuchBone": [[0, 0, 0, 0]]}})"));
  AnimationGraph g;
  g.name = "Stray";
  AnimationLayerDef base;
  base.states.push_back(StateOf("S", "test/Stray"));
  g.layers.push_back(base);
  // Every scene load sets up every figure again: the same fault must not fill the log.
  for (int figure = 0; figure < 3; ++figure) Make(g);
  // No step has been run, so the warning must come from setting up the graph. Three figures with
  // the same stray track have to share one line.
  const auto warnings = e.GetLog().CapturedTexts(LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find("\"NoSuchBone\""), std::string::npos) << warnings[0];
}

TEST_F(ControllerTest, EachClipCarriesItsOwnRootOnTheFrameItTakesOver) {
  // Two clips sampled at the same clip time on consecutive frames: the root comes from the one
  // playing, however the samples are kept between frames.
  e.GetAssets().AddJson("test/Low", json::parse(R"({"length": 1, "loop": true, "root": [[0, 0, 0.1, 0]]})"));
  e.GetAssets().AddJson("test/High", json::parse(R"({"length": 1, "loop": true, "root": [[0, 0, 0.5, 0]]})"));
  AnimationGraph g;
  g.name = "Roots";
  g.rootBone = HumanRig::Name(HumanBone::Hips);
  g.triggers = {"Up", "Down"};
  AnimationLayerDef base;
  base.name = "Base";
  base.states = {StateOf("Low", "test/Low"), StateOf("High", "test/High")};
  // With 0 as the last value, the new clip takes over fully in the frame of the switch: y goes
  // from 0.1 straight to 0.5, with no blend in between.
  base.transitions = {{"Low", "Up", "High", 0.0f}, {"High", "Down", "Low", 0.0f}};
  g.layers.push_back(base);
  Figure f = Make(g);
  // Read before the first step, while the hips are still where the skeleton put them; the clip's
  // root is expected as an offset from this position.
  const Vector3 rest = f.Bone(HumanBone::Hips)->LocalPosition();
  struct Case {
    const char* trigger;
    float y;
  };
  // A null trigger lets the current clip run on for a frame. The rows switch there, back and there
  // again, so a root sample kept from the other clip would give the wrong height.
  const Case cases[] = {{nullptr, 0.1f}, {"Up", 0.5f}, {"Down", 0.1f}, {nullptr, 0.1f}, {"Up", 0.5f}};
  for (const Case& c : cases) {
    if (c.trigger) f.controller->SetTrigger(c.trigger);
    e.Step();
    EXPECT_EQ(f.Bone(HumanBone::Hips)->LocalPosition(), rest + Vector3(0.0f, c.y, 0.0f))
        << "frame " << e.GetTime().FrameCount();
  }
}

TEST_F(ControllerTest, ABoneHeldStillIsPosedAgainAfterSomethingElseTurnedIt) {
  // The spine moves; the hips (the root bone, no track) and the head (a one-key track) hold
  // still, so the controller writes their pose only while it would change something.
  e.GetAssets().AddJson("test/Sway", json::parse(R"({"length": 1, "loop": true, "bones": {
      "mixamorig:Spine": [[0, 10, 0, 0], [0.5, 30, 5, 0]], "mixamorig:Head": [[0, 0, 20, 0]]}})"));
  AnimationGraph g;
  g.name = "Sway";
  g.rootBone = HumanRig::Name(HumanBone::Hips);
  AnimationLayerDef base;
  base.name = "Base";
  base.states = {StateOf("Sway", "test/Sway")};
  g.layers.push_back(base);
  Figure f = Make(g);
  // A few frames first, so that the still bones have been posed and the controller has reason to
  // skip writing them.
  e.Step(3);
  EXPECT_EQ(f.Bone(HumanBone::Hips)->LocalRotation(), Quaternion::Identity());
  // The expected value is built as rest rotation times track rotation and then normalized, so that
  // rounding does not set it apart from the pose.
  EXPECT_EQ(f.Bone(HumanBone::Head)->LocalRotation(),
            (Quaternion::Identity() * Quaternion::Euler(0, 20, 0)).Normalized());
  // The hips come first because they are an ancestor of the head: turning them also changes the
  // head's world rotation.
  for (HumanBone b : {HumanBone::Hips, HumanBone::Head}) {
    SCOPED_TRACE(HumanRig::Name(b));
    SceneObject* bone = f.Bone(b);
    Quaternion held = bone->LocalRotation();
    bone->SetLocalRotation(Quaternion::Euler(0, 0, 45));
    // Makes sure the outside turn took effect; otherwise finding the held pose after the step
    // would prove nothing.
    ASSERT_NE(bone->LocalRotation(), held);
    (void)f.Bone(HumanBone::Head)->Rotation();  // world poses cached with the turn in them
    e.Step();
    EXPECT_EQ(bone->LocalRotation(), held);
    // The world pose follows the restored rotation.
    EXPECT_EQ(bone->Rotation(), (bone->Parent()->Rotation() * held).Normalized());
    // One more frame with nothing disturbed: whether or not the controller writes the bone again,
    // the pose has to stay the same.
    e.Step();
    EXPECT_EQ(bone->LocalRotation(), held);
  }
}
