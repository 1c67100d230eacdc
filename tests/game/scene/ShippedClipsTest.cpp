// The clips under assets/anim, checked for what makes them read as football players: feet on
// the ground, arms where the pose needs them, the release of the throw where the game expects.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/HumanRig.h"
#include "engine/core/Engine.h"
#include "game/scene/FigureGraphs.h"

using namespace engine;
using namespace game;

namespace {

struct ShippedClips : ::testing::Test {
  Engine e{[] {
    EngineConfig c;
    c.assetDir = GD_DEFAULT_ASSET_DIR;
    return c;
  }()};
  AnimationSystem* system = nullptr;
  SceneObject* model = nullptr;
  std::array<SceneObject*, HumanRig::BONE_COUNT> bones{};

  ShippedClips() {
    e.GetLog().SetCapture(true);
    system = e.AddModule(std::make_unique<AnimationSystem>(e));
    // The figure stands on y = 0.
    model = e.CreateObject("Man");
    model->SetLocalPosition({0, HumanRig::HipHeight(), 0});
    bones = HumanRig::BuildSkeleton(*model);
  }

  // Poses the skeleton as the clip is at time t (rest rotations are identity).
  void Pose(const AnimationClip& clip, float t) {
    for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
      auto b = static_cast<HumanBone>(i);
      const BoneTrack* track = clip.FindTrack(HumanRig::Name(b));
      bones[i]->SetLocalRotation(track ? clip.SampleRotation(*track, t) : Quaternion::Identity());
    }
    bones[BoneIndex(HumanBone::Hips)]->SetLocalPosition(HumanRig::RestOffset(HumanBone::Hips) +
                                                        clip.SampleRoot(t));
  }
  Vector3 At(HumanBone b) const { return bones[BoneIndex(b)]->Position(); }
  Vector3 Tip(HumanBone b) const { return bones[BoneIndex(b)]->TransformPoint(HumanRig::TipOffset(b)); }
  float Sole(HumanBone foot) const {
    float heel = bones[BoneIndex(foot)]->TransformPoint({0, -0.08f, -0.04f}).y;
    return std::min(heel, Tip(foot).y);
  }
  Vector3 HeadCentre() const { return (At(HumanBone::Head) + Tip(HumanBone::Head)) * 0.5f; }

  template <class F>
  void Scan(const AnimationClip& clip, int samples, F f) {
    for (int i = 0; i <= samples; ++i) {
      float t = clip.Length() * static_cast<float>(i) / static_cast<float>(samples);
      Pose(clip, t);
      f(t);
    }
  }
};

const char* const ALL_CLIPS[] = {FigureGraphs::CLIP_IDLE,      FigureGraphs::CLIP_RUN,
                                 FigureGraphs::CLIP_CELEBRATE, FigureGraphs::CLIP_MISS,
                                 FigureGraphs::CLIP_THROW,     FigureGraphs::CLIP_KEEPER,
                                 FigureGraphs::CLIP_HOLD_BALL};

}  // namespace

TEST_F(ShippedClips, EveryClipLoadsWithoutComplaint) {
  for (const char* path : ALL_CLIPS) {
    SCOPED_TRACE(path);
    const AnimationClip& c = system->Clip(path);
    EXPECT_TRUE(c.Valid());
    EXPECT_FALSE(c.Tracks().empty());
    for (const BoneTrack& t : c.Tracks()) {
      bool known = false;
      for (int i = 0; i < HumanRig::BONE_COUNT; ++i)
        known |= t.bone == HumanRig::Name(static_cast<HumanBone>(i));
      EXPECT_TRUE(known) << t.bone;
    }
  }
  EXPECT_TRUE(e.GetLog().Captured().empty());
  EXPECT_FALSE(system->Clip(FigureGraphs::CLIP_THROW).Loop());
  for (const char* loop : {FigureGraphs::CLIP_IDLE, FigureGraphs::CLIP_RUN, FigureGraphs::CLIP_CELEBRATE,
                           FigureGraphs::CLIP_MISS, FigureGraphs::CLIP_KEEPER, FigureGraphs::CLIP_HOLD_BALL})
    EXPECT_TRUE(system->Clip(loop).Loop()) << loop;
}

TEST_F(ShippedClips, FeetStayOnTheGround) {
  for (const char* path : {FigureGraphs::CLIP_IDLE, FigureGraphs::CLIP_RUN, FigureGraphs::CLIP_CELEBRATE,
                           FigureGraphs::CLIP_MISS, FigureGraphs::CLIP_THROW, FigureGraphs::CLIP_KEEPER}) {
    SCOPED_TRACE(path);
    const AnimationClip& clip = system->Clip(path);
    float lowest = 1e9f;
    Scan(clip, 60, [&](float) {
      lowest = std::min({lowest, Sole(HumanBone::LeftFoot), Sole(HumanBone::RightFoot)});
    });
    EXPECT_GT(lowest, -0.04f);  // no foot sinks into the turf
    EXPECT_LT(lowest, 0.04f);   // and the figure does not hover
  }
}

TEST_F(ShippedClips, TheRunAlternatesLegsAndSwingsTheOppositeArm) {
  const AnimationClip& run = system->Clip(FigureGraphs::CLIP_RUN);
  float leftLow = 1e9f, leftHigh = -1e9f;
  int opposite = 0, samples = 0;
  Scan(run, 40, [&](float) {
    float l = Sole(HumanBone::LeftFoot), r = Sole(HumanBone::RightFoot);
    leftLow = std::min(leftLow, l);
    leftHigh = std::max(leftHigh, l);
    EXPECT_GT(std::max(l, r), 0.05f);  // never both feet planted: it is a run
    float legs = At(HumanBone::LeftFoot).z - At(HumanBone::RightFoot).z;
    float arms = At(HumanBone::LeftHand).z - At(HumanBone::RightHand).z;
    if (std::fabs(legs) > 0.3f) {
      ++samples;
      opposite += (legs > 0) != (arms > 0);
    }
  });
  EXPECT_LT(leftLow, 0.02f);
  EXPECT_GT(leftHigh, 0.2f);
  ASSERT_GT(samples, 10);
  EXPECT_GE(opposite, samples - 2);
}

TEST_F(ShippedClips, PosesPutTheHandsWhereTheyBelong) {
  // The ball is held in front of the chest with both hands.
  Pose(system->Clip(FigureGraphs::CLIP_HOLD_BALL), 0.0f);
  Vector3 l = At(HumanBone::LeftHand), r = At(HumanBone::RightHand);
  EXPECT_GT(l.z, 0.25f);
  EXPECT_GT(r.z, 0.25f);
  EXPECT_LT(Vector3::Distance(l, r), 0.4f);
  EXPECT_GT(l.y, 1.0f);
  EXPECT_LT(l.y, 1.45f);

  // Celebrating: both fists go above the helmet.
  bool overhead = false;
  Scan(system->Clip(FigureGraphs::CLIP_CELEBRATE), 30, [&](float) {
    float top = Tip(HumanBone::Head).y;
    overhead |= At(HumanBone::LeftHand).y > top && At(HumanBone::RightHand).y > top;
  });
  EXPECT_TRUE(overhead);

  // A miss: hands on the helmet the whole time.
  Scan(system->Clip(FigureGraphs::CLIP_MISS), 20, [&](float t) {
    EXPECT_LT(Vector3::Distance(At(HumanBone::LeftHand), HeadCentre()), 0.28f) << t;
    EXPECT_LT(Vector3::Distance(At(HumanBone::RightHand), HeadCentre()), 0.28f) << t;
  });

  // The keeper crouches lower than an idle player, hands spread.
  Pose(system->Clip(FigureGraphs::CLIP_IDLE), 0.0f);
  float idleHead = Tip(HumanBone::Head).y;
  Pose(system->Clip(FigureGraphs::CLIP_KEEPER), 0.0f);
  EXPECT_LT(Tip(HumanBone::Head).y, idleHead - 0.1f);
  EXPECT_GT(Vector3::Distance(At(HumanBone::LeftHand), At(HumanBone::RightHand)), 0.7f);
}

TEST_F(ShippedClips, TheThrowWindsUpBehindTheHeadAndReleasesHighInFront) {
  const AnimationClip& clip = system->Clip(FigureGraphs::CLIP_THROW);
  EXPECT_GE(clip.Length(), 0.6f);
  EXPECT_LE(clip.Length(), 0.9f);
  ASSERT_EQ(clip.Events().size(), 1u);
  EXPECT_EQ(clip.Events()[0].method, "ThrowBall");
  const float release = clip.Events()[0].time;
  EXPECT_GT(release, 0.4f);
  EXPECT_LT(release, clip.Length() - 0.1f);

  // Cocked: the throwing hand is high and behind the head at some point before the release.
  bool cocked = false;
  Scan(clip, 40, [&](float t) {
    if (t >= release) return;
    cocked |= At(HumanBone::RightHand).z < HeadCentre().z - 0.08f &&
              At(HumanBone::RightHand).y > At(HumanBone::RightArm).y + 0.15f;
  });
  EXPECT_TRUE(cocked);
  // Release: above the shoulder and in front of the head.
  Pose(clip, release);
  EXPECT_GT(At(HumanBone::RightHand).y, At(HumanBone::RightArm).y + 0.15f);
  EXPECT_GT(At(HumanBone::RightHand).z, HeadCentre().z + 0.15f);
}
