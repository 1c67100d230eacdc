/*
 * Runs the teammate, defender and goalkeeper animation graphs on bare skeletons and checks states,
 * poses, clocks, root motion and events. A test makes a figure, sets triggers or weights on its
 * controller, steps the engine, and compares the bones with poses sampled straight from the clips.
 * Triggers take effect in a later step, so each check follows at least one frame. Tests that
 * change the time scale or replace a clip build an engine of their own, since such changes reach
 * everything in that engine.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/HumanRig.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "game/scene/FigureGraphs.h"

using namespace engine;
using namespace game;

namespace {

// Records every call of the release event, with the clip position it came at.
struct ReleaseRecorder : Script {
  // Has to be set before the first release event, because the handler reads the clip position
  // through it. The recorder is put on the same object as the controller.
  AnimationController* controller = nullptr;
  std::vector<int64_t> frames;
  std::vector<float> normalized;  // clip position of the throw when it came
  ReleaseRecorder() {
    // The event finds its receiver by this name. Both lists grow by one per call, so entry i of
    // each describes the same release.
    RegisterMethod("ThrowBall", [this] {
      frames.push_back(GetEngine().GetTime().FrameCount());
      normalized.push_back(controller->NormalizedTime());
    });
  }
};

// Plain pointers into the scene of the engine that made them; they are valid only as long as that
// engine keeps the objects.
struct Figure {
  SceneObject* root = nullptr;
  SceneObject* model = nullptr;
  AnimationController* controller = nullptr;
  std::array<SceneObject*, HumanRig::BONE_COUNT> bones{};
  SceneObject* Bone(HumanBone b) const { return bones[BoneIndex(b)]; }
};

// At the default of 60 frames per second, 30 steps are half a second and 90 are one and a half.
EngineConfig Config(double dt = 1.0 / 60.0) {
  EngineConfig c;
  c.fixedDt = dt;
  c.assetDir = GD_DEFAULT_ASSET_DIR;
  return c;
}

struct ControllerTest : ::testing::Test {
  Engine e{Config()};
  AnimationSystem* system = nullptr;
  ControllerTest() {
    e.GetLog().SetCapture(true);
    system = e.AddModule(std::make_unique<AnimationSystem>(e));
  }
  Figure Make(const AnimationGraph& graph, const char* modelName = "Man") {
    Figure f;
    f.root = e.CreateObject("Teammate");
    f.model = e.CreateObject(modelName, f.root);
    f.model->SetLocalPosition({0, HumanRig::HipHeight(), 0});
    // The skeleton exists before the controller gets its graph, so the clip tracks have bones to
    // bind to. Every setup here keeps this order.
    f.bones = HumanRig::BuildSkeleton(*f.model);
    f.controller = f.model->AddComponent<AnimationController>();
    f.controller->SetGraph(graph);
    return f;
  }
  // Steps until the layer has settled into `state` (cross-fade done), at most `frames`.
  bool Settle(const AnimationController& c, const std::string& state, int frames = 120) {
    // Both conditions are needed: the controller reports the new state as soon as the fade into it
    // begins, when the bones still show a mixture. Returns false if the frames run out first.
    return e.RunUntil([&] { return c.CurrentState() == state && !c.InTransition(); }, frames);
  }
  std::vector<std::string> Warnings() { return e.GetLog().CapturedTexts(LogType::Warning); }
};

float Angle(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

// The pose a clip gives a bone at a clip time, as the controller writes it (rest = identity).
Quaternion ClipPose(AnimationSystem& s, const char* clip, HumanBone bone, float t) {
  const AnimationClip& c = s.Clip(clip);
  const BoneTrack* track = c.FindTrack(HumanRig::Name(bone));
  // A bone without a track in the clip stays at rest, which is the identity rotation.
  return track ? c.SampleRotation(*track, t) : Quaternion::Identity();
}

// Brings a time into 0 up to len, also for negative input, where a single fmod would stay
// negative. With len 0.66, a time of 1.5 gives 0.18 and -0.1 gives 0.56. len must not be zero.
float Wrap(float t, float len) { return std::fmod(std::fmod(t, len) + len, len); }

}  // namespace

TEST_F(ControllerTest, ShippedGraphsLoadCleanlyAndBindEveryBone) {
  const AnimationGraph graphs[] = {FigureGraphs::TeammateGraph(), FigureGraphs::DefenderGraph(),
                                   FigureGraphs::GoalkeeperGraph()};
  for (const AnimationGraph& g : graphs) {
    SCOPED_TRACE(g.name);
    Figure f = Make(g);
    // A bone renamed in the rig but not in a graph's clips would lower this count.
    EXPECT_EQ(f.controller->BoundBoneCount(), HumanRig::BONE_COUNT);
    EXPECT_EQ(f.controller->CurrentState(), "Idle");
    EXPECT_TRUE(f.controller->HasFloat("Offset"));
  }
  EXPECT_TRUE(e.GetLog().CapturedTexts(LogType::Error).empty());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ControllerTest, EachTriggerReachesItsStateAndPlaysItsClip) {
  struct Case {
    AnimationGraph graph;
    const char* trigger;
    const char* state;
    const char* clip;
  };
  const Case cases[] = {
      {FigureGraphs::TeammateGraph(), "Run", "Run", FigureGraphs::CLIP_RUN},
      {FigureGraphs::TeammateGraph(), "Celebrate", "Celebrate", FigureGraphs::CLIP_CELEBRATE},
      {FigureGraphs::TeammateGraph(), "Miss", "Miss", FigureGraphs::CLIP_MISS},
      {FigureGraphs::TeammateGraph(), "ThrowNew", "ThrowNew", FigureGraphs::CLIP_THROW},
      {FigureGraphs::DefenderGraph(), "Run", "Run", FigureGraphs::CLIP_RUN},
      {FigureGraphs::GoalkeeperGraph(), "Run", "Run", FigureGraphs::CLIP_RUN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.graph.name) + " " + c.trigger);
    Figure f = Make(c.graph);
    e.Step(3);
    f.controller->SetTrigger(c.trigger);
    // Setting a trigger only marks it as pending; the change of state happens in a step, which
    // also clears the mark.
    EXPECT_TRUE(f.controller->Trigger(c.trigger).pending);
    ASSERT_TRUE(Settle(*f.controller, c.state, 30));
    EXPECT_FALSE(f.controller->Trigger(c.trigger).pending);
    // Out of the fade, the legs show exactly the state's clip at its current time.
    const float len = system->Clip(c.clip).Length();
    // Normalized time counts whole plays and keeps growing past 1 in a looping clip, so it is
    // turned into seconds and then wrapped: 1.5 plays of a 0.66 s clip are 0.99 s, which is 0.33 s
    // into the cycle. A clip that does not loop is left unwrapped, or its very end would read as
    // its start.
    const float t = system->Clip(c.clip).Loop() ? Wrap(f.controller->NormalizedTime() * len, len)
                                                : f.controller->NormalizedTime() * len;
    // Legs and spine are compared, not the arms, because the teammate's second layer can move
    // those.
    for (HumanBone b : {HumanBone::LeftUpLeg, HumanBone::RightLeg, HumanBone::Spine}) {
      EXPECT_LT(Angle(f.Bone(b)->LocalRotation(), ClipPose(*system, c.clip, b, t)), 0.05f)
          << HumanRig::Name(b);
    }
    // And back to idle.
    f.controller->SetTrigger("Idle");
    EXPECT_TRUE(Settle(*f.controller, "Idle", 60));
  }
}

TEST_F(ControllerTest, AThrowReturnsToIdleByItself) {
  Figure f = Make(FigureGraphs::TeammateGraph());
  f.controller->SetTrigger("ThrowNew");
  e.Step();
  EXPECT_EQ(f.controller->CurrentState(), "ThrowNew");
  EXPECT_TRUE(e.RunUntil([&] { return f.controller->CurrentState() == "Idle"; }, 120));
  // No trigger led back to idle, so this shows that the return waited for the throw: 0.84 s is a
  // little over 50 frames, while the first frame was already in the throw state.
  EXPECT_GT(e.GetTime().TimeSinceStart(), 0.84f);
}

TEST_F(ControllerTest, AThrowClipWithoutItsReleaseStillThrowsOnceAtItsEnd) {
  // Three ways to lack the release: a length of the wrong type, no events at all, and an event
  // that calls some other method.
  const char* docs[] = {R"({"length": "broken"})", R"({"length": 0.85})",
                        R"({"length": 0.85, "events": [{"time": 0.2, "method": "Wave"}]})"};
  for (const char* doc : docs) {
    SCOPED_TRACE(doc);
    Engine fresh{Config()};
    fresh.AddModule(std::make_unique<AnimationSystem>(fresh));
    // Replaces the clip before the graph is set, so the controller picks up this version. The
    // engine is new for each document, which keeps the altered clip away from the fixture's
    // figures.
    fresh.GetAssets().AddJson(FigureGraphs::CLIP_THROW, nlohmann::json::parse(doc));
    SceneObject* root = fresh.CreateObject("Teammate");
    SceneObject* model = fresh.CreateObject("Man", root);
    HumanRig::BuildSkeleton(*model);
    auto* controller = model->AddComponent<AnimationController>();
    controller->SetGraph(FigureGraphs::TeammateGraph());
    auto* rec = model->AddComponent<ReleaseRecorder>();
    rec->controller = controller;
    // Gives the third document's event a receiver, so that it is delivered and still must not
    // count as the release.
    rec->RegisterMethod("Wave", [] {});
    fresh.Step();
    controller->SetTrigger("ThrowNew");
    // 2.5 s is far longer than the 0.85 s throw, so a missing release and a second one would both
    // show in the count.
    fresh.Step(150);
    EXPECT_EQ(rec->frames.size(), 1u) << "a play waiting for the release must get it";
  }
}

TEST_F(ControllerTest, ATriggerSetEveryFrameDoesNoHarm) {
  // Idle set on every frame while idling: the idle cycle runs on, never restarts or fades.
  Figure idle = Make(FigureGraphs::DefenderGraph(), "Enemy");
  // Idle then Run on every frame, as a side-to-side runner with no ball does: it keeps running.
  Figure runner = Make(FigureGraphs::DefenderGraph(), "Enemy");
  // Starting below zero lets the first comparison pass even if a clock reads exactly 0.
  float lastIdle = -1.0f, lastRun = -1.0f;
  for (int i = 0; i < 150; ++i) {
    idle.controller->SetTrigger("Idle");
    runner.controller->SetTrigger("Idle");
    // Both triggers are pending in the same step. Run must win and both must be used up, or a
    // leftover Idle would pull the runner out of his stride in a later frame.
    runner.controller->SetTrigger("Run");
    e.Step();
    SCOPED_TRACE(i);
    EXPECT_EQ(idle.controller->CurrentState(), "Idle");
    EXPECT_FALSE(idle.controller->InTransition());
    // Strictly greater in every frame: a restarted cycle would throw the clock back towards 0 and
    // fail here.
    EXPECT_GT(idle.controller->NormalizedTime(), lastIdle);
    lastIdle = idle.controller->NormalizedTime();
    EXPECT_EQ(runner.controller->CurrentState(), "Run");
    // The first frames are left out because the fade from idle to run is allowed to take them.
    if (i > 20) {
      EXPECT_FALSE(runner.controller->InTransition());
    }
    EXPECT_GT(runner.controller->NormalizedTime(), lastRun);
    lastRun = runner.controller->NormalizedTime();
    EXPECT_FALSE(runner.controller->Trigger("Idle").pending);
    EXPECT_FALSE(runner.controller->Trigger("Run").pending);
  }
  // 2.5 s divided by 0.66 s is about 3.8 cycles; the margin leaves room for the start.
  EXPECT_GT(lastRun, 3.0f);  // 2.5 s of a 0.66 s cycle
}

TEST_F(ControllerTest, UnknownNamesAreIgnoredWithOneWarningEach) {
  Figure f = Make(FigureGraphs::DefenderGraph(), "Enemy");
  // Three rounds with three unknown names make nine calls but must give three warnings, one for
  // each name.
  for (int i = 0; i < 3; ++i) {
    f.controller->SetTrigger("ThrowNew");
    f.controller->SetFloat("Speed", 2.0f);
    f.controller->SetLayerWeight(1, 1.0f);
    e.Step();
  }
  EXPECT_EQ(f.controller->CurrentState(), "Idle");
  // The refused call for layer 1 must not spill over onto the base layer, whose weight stays full.
  EXPECT_FLOAT_EQ(f.controller->GetLayerWeight(0), 1.0f);
  const auto w = Warnings();
  // Asserted because the lines below index the list; the warnings come in the order of the calls
  // in the first round.
  ASSERT_EQ(w.size(), 3u);
  EXPECT_NE(w[0].find("\"Enemy\": no trigger \"ThrowNew\""), std::string::npos) << w[0];
  EXPECT_NE(w[1].find("no float parameter \"Speed\""), std::string::npos) << w[1];
  EXPECT_NE(w[2].find("no layer 1"), std::string::npos) << w[2];
}

TEST_F(ControllerTest, BallHoldingLayerMovesOnlyTheArmsByItsWeight) {
  struct Case {
    float weight;
    float expectedShareOfHold;  // of the angle between the run pose and the hold pose
  };
  // The last case asks for more than full weight and must act exactly like 1.
  const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
  // One figure without the layer gives the reference run pose at the same moment.
  Figure plain = Make(FigureGraphs::TeammateGraph());
  std::vector<Figure> figures;
  for (const Case& c : cases) {
    figures.push_back(Make(FigureGraphs::TeammateGraph()));
    figures.back().controller->SetLayerWeight(1, c.weight);
  }
  plain.controller->SetTrigger("Run");
  // All figures start running in the same frame as the plain one, so their run clocks agree and
  // any difference in pose comes from the layer alone.
  for (Figure& f : figures) f.controller->SetTrigger("Run");
  ASSERT_TRUE(Settle(*plain.controller, "Run"));
  e.Step(7);

  for (size_t i = 0; i < figures.size(); ++i) {
    const Case& c = cases[i];
    const Figure& f = figures[i];
    SCOPED_TRACE(testing::Message() << "weight " << c.weight);
    EXPECT_FLOAT_EQ(f.controller->GetLayerWeight(1), std::min(c.weight, 1.0f));
    for (HumanBone b : {HumanBone::LeftArm, HumanBone::RightForeArm, HumanBone::RightHand}) {
      Quaternion run = plain.Bone(b)->LocalRotation();
      // Sampling at time 0 is enough only while the hold clip keeps practically one pose
      // throughout.
      Quaternion hold = ClipPose(*system, FigureGraphs::CLIP_HOLD_BALL, b, 0.0f);
      float whole = Angle(run, hold);
      ASSERT_GT(whole, 5.0f) << HumanRig::Name(b);  // the two poses differ: the test can see the layer
      // If run and hold are 40 degrees apart, weight 0.5 must leave the bone 20 degrees from the
      // run pose, give or take half a degree.
      EXPECT_NEAR(Angle(run, f.Bone(b)->LocalRotation()), c.expectedShareOfHold * whole, 0.5f)
          << HumanRig::Name(b);
    }
    // Bones outside the arms must match the plain figure at every weight, full weight included.
    for (HumanBone b : {HumanBone::Spine2, HumanBone::LeftUpLeg, HumanBone::Head})
      EXPECT_LT(Angle(plain.Bone(b)->LocalRotation(), f.Bone(b)->LocalRotation()), 0.01f)
          << HumanRig::Name(b);
  }
}

TEST_F(ControllerTest, OffsetShiftsTheRunCycle) {
  const float offsets[] = {0.0f, 0.25f, 0.5f, 0.9f};
  std::vector<Figure> figures;
  for (float o : offsets) {
    figures.push_back(Make(FigureGraphs::TeammateGraph()));
    figures.back().controller->SetFloat("Offset", o);
    figures.back().controller->SetTrigger("Run");
  }
  ASSERT_TRUE(Settle(*figures[0].controller, "Run"));
  e.Step(5);
  const float len = system->Clip(FigureGraphs::CLIP_RUN).Length();
  // Figure 0 has offset 0, so its clock is the reference for the others.
  const float base = figures[0].controller->NormalizedTime();
  for (size_t i = 0; i < figures.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "offset " << offsets[i]);
    EXPECT_NEAR(figures[i].controller->NormalizedTime() - base, offsets[i], 1e-4f);
    // With a base of 0.8 cycles, offset 0.5 and a length of 0.66 s, this is 1.3 cycles or 0.858 s,
    // which wraps to 0.198 s.
    float t = Wrap((base + offsets[i]) * len, len);
    EXPECT_LT(Angle(figures[i].Bone(HumanBone::LeftUpLeg)->LocalRotation(),
                    ClipPose(*system, FigureGraphs::CLIP_RUN, HumanBone::LeftUpLeg, t)),
              0.05f);
  }
  // Half a cycle apart, the legs swap: one figure's left thigh is the other's right.
  EXPECT_NEAR(figures[0].Bone(HumanBone::LeftUpLeg)->LocalEulerAngles().x,
              figures[2].Bone(HumanBone::RightUpLeg)->LocalEulerAngles().x, 1.0f);
  // ...while the same leg of the two differs widely over a cycle.
  float widest = 0.0f;
  // 40 frames are 0.67 s, just over one run cycle, so the widest difference is bound to be passed
  // on the way.
  for (int i = 0; i < 40; ++i) {
    e.Step();
    widest = std::max(widest, Angle(figures[0].Bone(HumanBone::LeftUpLeg)->LocalRotation(),
                                    figures[2].Bone(HumanBone::LeftUpLeg)->LocalRotation()));
  }
  EXPECT_GT(widest, 40.0f);
}

TEST_F(ControllerTest, PlaybackSpeedScalesTheClock) {
  struct Case {
    float speed;
    double timeScale;
  };
  // Speed belongs to one controller and the time scale to the whole engine; the two multiply, and
  // speed 0 must stop the clock entirely.
  const Case cases[] = {{1.0f, 1.0}, {0.5f, 1.0}, {2.0f, 1.0}, {1.0f, 0.25}, {0.0f, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " scale " << c.timeScale);
    Engine eng{Config()};
    eng.AddModule(std::make_unique<AnimationSystem>(eng));
    SceneObject* model = eng.CreateObject("Man");
    HumanRig::BuildSkeleton(*model);
    auto* ctl = model->AddComponent<AnimationController>();
    ctl->SetGraph(FigureGraphs::GoalkeeperGraph());
    ctl->SetSpeed(c.speed);
    eng.GetTime().SetTimeScale(static_cast<float>(c.timeScale));
    eng.Step();  // the scale applies from the next frame
    // Read after the first step, so that the frame before the scale took hold is not measured.
    float before = ctl->NormalizedTime();
    eng.Step(60);
    const float len = eng.Module<AnimationSystem>()->Clip(FigureGraphs::CLIP_KEEPER).Length();
    // 60 frames are one second, so the clip must have advanced by speed times scale in seconds:
    // 0.25 for speed 1 at scale 0.25. Multiplying by the length undoes the normalization.
    EXPECT_NEAR((ctl->NormalizedTime() - before) * len, c.speed * c.timeScale, 1e-3);
  }
}

TEST_F(ControllerTest, RootMotionMovesTheObjectOnlyWhileApplied) {
  const AnimationClip& throwClip = system->Clip(FigureGraphs::CLIP_THROW);
  // The whole step of the clip, from its first root position to its last; the figure's own
  // movement is measured against it.
  const Vector3 travel = throwClip.SampleRoot(throwClip.Length()) - throwClip.SampleRoot(0.0f);
  ASSERT_GT(travel.z, 0.2f);  // the throw steps forward: something to see

  Figure on = Make(FigureGraphs::TeammateGraph());
  Figure off = Make(FigureGraphs::TeammateGraph());
  // Turned right by 90 degrees: forward in the clip is +x for the figure's parent.
  on.model->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  const Vector3 start = on.model->LocalPosition();
  on.controller->SetApplyRootMotion(true);
  on.controller->SetTrigger("ThrowNew");
  off.controller->SetTrigger("ThrowNew");

  // Mid-throw: with root motion the object takes the step and the hips keep only the bob;
  // without it the object stays and the hips carry the step.
  e.Step(40);
  EXPECT_NEAR(on.Bone(HumanBone::Hips)->LocalPosition().z, 0.0f, 1e-5f);
  EXPECT_GT(on.model->LocalPosition().x - start.x, 0.05f);
  EXPECT_GT(off.Bone(HumanBone::Hips)->LocalPosition().z, 0.05f);
  // Compared exactly, not with a tolerance: without root motion the controller must not write the
  // object's position at all.
  EXPECT_EQ(off.model->LocalPosition(), start);

  ASSERT_TRUE(e.RunUntil([&] { return on.controller->CurrentState() == "Idle"; }, 120));
  Vector3 moved = on.model->LocalPosition() - start;
  // The quarter turn maps the clip's z to the parent's x, and the clip's x to the parent's
  // negative z.
  EXPECT_NEAR(moved.x, travel.z, 0.02f);
  // Height never goes into the object; the rise and fall stays in the hips.
  EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
  EXPECT_NEAR(moved.z, -travel.x, 0.02f);
  e.Step(30);  // idling moves nothing
  EXPECT_NEAR((on.model->LocalPosition() - start).x, travel.z, 0.02f);

  // Switched off, the object stays put through a whole throw.
  on.controller->SetApplyRootMotion(false);
  Vector3 stopped = on.model->LocalPosition();
  on.controller->SetTrigger("ThrowNew");
  e.Step(40);
  EXPECT_EQ(on.model->LocalPosition(), stopped);
  EXPECT_GT(on.Bone(HumanBone::Hips)->LocalPosition().z, 0.05f);
}

TEST_F(ControllerTest, ReleaseEventFiresOncePerThrowAtItsClipTime) {
  const AnimationClip& throwClip = system->Clip(FigureGraphs::CLIP_THROW);
  // The single event is asserted because the next line reads entry 0.
  ASSERT_EQ(throwClip.Events().size(), 1u);
  const float release = throwClip.Events()[0].time;
  struct Case {
    float timeScale;
    float speed;
  };
  const Case cases[] = {{1.0f, 1.0f}, {0.25f, 1.0f}, {1.0f, 0.5f}, {0.25f, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << " speed " << c.speed);
    Engine eng{Config()};
    eng.AddModule(std::make_unique<AnimationSystem>(eng));
    SceneObject* model = eng.CreateObject("Man");
    HumanRig::BuildSkeleton(*model);
    auto* ctl = model->AddComponent<AnimationController>();
    ctl->SetGraph(FigureGraphs::TeammateGraph());
    ctl->SetSpeed(c.speed);
    auto* rec = model->AddComponent<ReleaseRecorder>();
    rec->controller = ctl;
    eng.GetTime().SetTimeScale(c.timeScale);
    eng.Step();

    // Each frame advances the clip by this much; the event lands in the frame that crosses it.
    const float perFrame = static_cast<float>(1.0 / 60.0) * c.timeScale * c.speed;
    // The second throw shows that the event is armed again for every new play.
    for (int throwNo = 1; throwNo <= 2; ++throwNo) {
      ctl->SetTrigger("ThrowNew");
      // The limit allows two seconds of clip time, whatever the pace: roughly 480 frames at 0.0042
      // s each.
      ASSERT_TRUE(eng.RunUntil([&] { return ctl->CurrentState() == "Idle" && !ctl->InTransition(); },
                               static_cast<int>(2.0f / perFrame)));
      // Half a second more of idling would expose a release that came twice or late.
      eng.Step(30);
      ASSERT_EQ(rec->frames.size(), static_cast<size_t>(throwNo));
      const float at = rec->normalized.back() * throwClip.Length();
      // The event may not come early, and may be late by less than one frame's advance: with a
      // release at 0.55 s and normal pace, between 0.55 and 0.567 s.
      EXPECT_GE(at, release - 1e-4f);
      EXPECT_LT(at, release + perFrame + 1e-4f);
    }
  }
}

TEST_F(ControllerTest, AnInterruptedThrowReleasesNothing) {
  Figure f = Make(FigureGraphs::TeammateGraph());
  auto* rec = f.model->AddComponent<ReleaseRecorder>();
  rec->controller = f.controller;
  f.controller->SetTrigger("ThrowNew");
  e.Step(20);  // a third of a second: still winding up
  f.controller->SetTrigger("Idle");
  // Runs well past the moment at which the throw would have released.
  e.Step(90);
  EXPECT_TRUE(rec->frames.empty());
  // A direct fire (tests, scene controls) reaches the same receiver.
  EXPECT_EQ(f.controller->FireEvent("ThrowBall"), 1);
  EXPECT_EQ(rec->frames.size(), 1u);
}

TEST_F(ControllerTest, ADisabledControllerLeavesTheBonesAlone) {
  Figure f = Make(FigureGraphs::TeammateGraph());
  auto* rec = f.model->AddComponent<ReleaseRecorder>();
  rec->controller = f.controller;
  f.controller->SetApplyRootMotion(true);
  f.controller->SetTrigger("ThrowNew");
  e.Step(10);

  // Physics takes over: the controller goes off and something else poses the bones.
  f.controller->SetEnabled(false);
  SceneObject* arm = f.Bone(HumanBone::RightArm);
  SceneObject* hips = f.Bone(HumanBone::Hips);
  arm->SetLocalRotation(Quaternion::Euler(10, 20, 30));
  hips->SetLocalPosition({0.3f, -0.5f, 0.1f});
  const Vector3 modelAt = f.model->LocalPosition();
  // The clock is kept so the test can show that it stands still while the controller is off.
  const float clock = f.controller->NormalizedTime();
  // A trigger set while the controller is off is kept, not lost: it stays pending through the 90
  // frames and takes effect once the figure runs again.
  f.controller->SetTrigger("Celebrate");
  e.Step(90);

  EXPECT_LT(Angle(arm->LocalRotation(), Quaternion::Euler(10, 20, 30)), 1e-3f);
  EXPECT_EQ(hips->LocalPosition(), Vector3(0.3f, -0.5f, 0.1f));
  EXPECT_EQ(f.model->LocalPosition(), modelAt);
  EXPECT_TRUE(rec->frames.empty());  // the release at 0.55 s never came
  EXPECT_FLOAT_EQ(f.controller->NormalizedTime(), clock);
  EXPECT_TRUE(f.controller->Trigger("Celebrate").pending);
  EXPECT_EQ(f.controller->CurrentState(), "ThrowNew");

  // An inactive object is skipped the same way.
  f.controller->SetEnabled(true);
  // Comes right after enabling with no step between, so the controller gets no frame in which to
  // write its pose.
  f.model->SetActive(false);
  e.Step(5);
  EXPECT_EQ(hips->LocalPosition(), Vector3(0.3f, -0.5f, 0.1f));
  f.model->SetActive(true);
  // One frame is enough for the controller to pose the hips again and to act on the waiting
  // Celebrate.
  e.Step();
  EXPECT_NE(hips->LocalPosition(), Vector3(0.3f, -0.5f, 0.1f));
  EXPECT_EQ(f.controller->CurrentState(), "Celebrate");
}
