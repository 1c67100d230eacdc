/*
 * Checks how animation clips are parsed from JSON and sampled, and how the animation system hands
 * clips out by path. The ClipTest cases feed literal documents through a capturing log, so that
 * both the resulting clip and the error text can be looked at. Sampling is compared with
 * hand-worked values at keys and ends, and then byte for byte with SampleEulerFromKeys, which
 * serves as the reference for the prepared curves. The ClipLibrary cases go through an Engine with
 * an AnimationSystem instead, to cover caching, failed lookups and the real asset files.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"

#include "ExpectNear.h"

using namespace engine;
using nlohmann::json;

namespace {

struct ClipTest : ::testing::Test {
  Log log;
  void SetUp() override { log.SetCapture(true); }
  // The text must be well-formed JSON, since json::parse throws otherwise; the faults under test
  // are in the structure and values. Error lines are later searched for the name "anim/Test".
  AnimationClip Parse(const std::string& text) {
    return AnimationClip::FromJson("anim/Test", json::parse(text), log);
  }
};

using testsupport::ExpectNear;

}  // namespace

TEST_F(ClipTest, ParsesTracksRootAndEventsInTimeOrder) {
  // The events are listed late first, so the order checked below can only come from sorting by
  // time.
  AnimationClip c = Parse(R"({
    "length": 1.0, "loop": false,
    "root": [[0, 0, 0, 0], [1, 0, 0, 2]],
    "bones": {"A": [[0, 10, 0, 0], [0.5, 20, 0, 0]], "B": [[0.25, 0, 5, 0]]},
    "events": [{"time": 0.8, "method": "Late"}, {"time": 0.2, "method": "Early"}]
  })");
  ASSERT_TRUE(c.Valid());
  EXPECT_TRUE(log.Captured().empty());
  EXPECT_FLOAT_EQ(c.Length(), 1.0f);
  EXPECT_FALSE(c.Loop());
  ASSERT_EQ(c.Tracks().size(), 2u);
  ASSERT_NE(c.FindTrack("B"), nullptr);
  EXPECT_EQ(c.FindTrack("C"), nullptr);
  EXPECT_TRUE(c.HasRoot());
  ASSERT_EQ(c.Events().size(), 2u);
  EXPECT_EQ(c.Events()[0].method, "Early");
  EXPECT_EQ(c.Events()[1].method, "Late");
}

TEST_F(ClipTest, SamplingHitsKeysHoldsEndsOfOneShotsAndWrapsLoops) {
  // The keys leave a gap at both ends of the length of 2: t=0 lies before the first key at 0.5 and
  // has to give its 10, and t=2 lies after the last key at 1.5 and has to give its (-20, 4, 8).
  AnimationClip once =
      Parse(R"({"length": 2, "bones": {"A": [[0.5, 10, 0, 0], [1, 30, 0, 0], [1.5, -20, 4, 8]]}})");
  // There is no key at the length, so t=2 has to wrap round to the key at 0 and give 10, not hold
  // the 30 of the last key.
  AnimationClip loop =
      Parse(R"({"length": 2, "loop": true, "bones": {"A": [[0, 10, 0, 0], [1, 30, 0, 0]]}})");
  // These are assertions because the lines below dereference FindTrack, which gives null for a
  // bone the clip does not have.
  ASSERT_TRUE(once.Valid());
  ASSERT_TRUE(loop.Valid());
  const BoneTrack& a = *once.FindTrack("A");
  const BoneTrack& l = *loop.FindTrack("A");
  struct Case {
    const AnimationClip* clip;
    const BoneTrack* track;
    float t;
    Vector3 expected;
  };
  const Case cases[] = {
      {&once, &a, 0.0f, {10, 0, 0}},  {&once, &a, 0.5f, {10, 0, 0}},  {&once, &a, 1.0f, {30, 0, 0}},
      {&once, &a, 1.5f, {-20, 4, 8}}, {&once, &a, 2.0f, {-20, 4, 8}}, {&loop, &l, 0.0f, {10, 0, 0}},
      {&loop, &l, 1.0f, {30, 0, 0}},  {&loop, &l, 2.0f, {10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t=" << c.t << (c.clip->Loop() ? " loop" : " once"));
    ExpectNear(c.clip->SampleEuler(*c.track, c.t), c.expected);
  }
  // Between keys the curve stays within the keys' span (no wild overshoot on two keys) and a
  // loop's two halves mirror each other.
  float mid = loop.SampleEuler(l, 0.5f).x;
  EXPECT_GT(mid, 10.0f);
  EXPECT_LT(mid, 30.0f);
  // The first half runs from 10 to 30 and the second from 30 back to 10, so the values half way
  // through them add up to 10 + 30 = 40.
  EXPECT_NEAR(loop.SampleEuler(l, 1.5f).x, 40.0f - mid, 1e-3f);
  // A one-shot eases out of its first key: the first tenth moves less than a tenth of the way.
  EXPECT_LT(once.SampleEuler(a, 0.55f).x - 10.0f, 2.0f);
}

TEST_F(ClipTest, LoopKeyAtLengthRepeatsTheFirstKey) {
  AnimationClip c =
      Parse(R"({"length": 1, "loop": true, "bones": {"A": [[0, 0, 0, 0], [0.5, 40, 0, 0], [1, 0, 0, 0]]}})");
  ASSERT_TRUE(c.Valid());
  const BoneTrack& t = *c.FindTrack("A");
  // On a loop the times 0 and 1 are the same instant, so of the three keys given the one at the
  // length is dropped.
  EXPECT_EQ(t.times.size(), 2u);
  // The two samples lie 0.001 either side of the seam. They are near each other but not the same
  // point of the curve, hence the wide tolerance.
  ExpectNear(c.SampleEuler(t, 0.999f), c.SampleEuler(t, 0.001f), 0.2f);
}

TEST_F(ClipTest, PreparedSamplingGivesTheBitsOfTheKeysThemselves) {
  // Looping with and without a key at 0 (the wrap segment before the first key), uneven
  // spacing, one-shots with a late first key, two keys, a single key.
  const char* docs[] = {
      R"({"length": 0.66, "loop": true, "bones": {"A": [[0, 10, -3, 0], [0.2, 35, 0, 7.5], [0.41, -12, 2, 0],
                                                      [0.5, 0, 0, -0.25]]}})",
      R"({"length": 2, "loop": true, "bones": {"A": [[0.3, 5, 0, 0], [1.1, -40, 9, 1], [1.7, 20, 0, -6]]}})",
      R"({"length": 1, "loop": true, "bones": {"A": [[0, 0, 0, 0], [0.5, 40, 0, 0], [1, 0, 0, 0]]}})",
      R"({"length": 0.85, "bones": {"A": [[0.1, 1, 2, 3], [0.3, -60, 0, 0], [0.35, 12, -5, 0], [0.8, 0, 0, 90]]}})",
      R"({"length": 1.6, "bones": {"A": [[0, 0, 10, 0], [1.6, 0, -10, 0]]}})",
      R"({"length": 1, "loop": true, "bones": {"A": [[0.4, -20, 0, 33]]}})",
  };
  for (const char* doc : docs) {
    SCOPED_TRACE(doc);
    AnimationClip c = Parse(doc);
    ASSERT_TRUE(c.Valid());
    const BoneTrack& track = *c.FindTrack("A");
    // The last entry is the largest float below the length, the final time before a loop wraps.
    std::vector<float> times = {0.0f, c.Length(), std::nextafter(c.Length(), 0.0f)};
    // A wrong choice of segment shows up right at a key, so the floats just below and just above
    // it are tried too. The range check drops neighbours that fall outside the clip, such as the
    // one below a key at 0.
    for (float k : track.times)
      for (float t : {k, std::nextafter(k, -1.0f), std::nextafter(k, 2.0f * c.Length())})
        if (t >= 0.0f && t <= c.Length()) times.push_back(t);
    for (int i = 1; i < 500; ++i) times.push_back(c.Length() * static_cast<float>(i) / 500.0f);
    for (float t : times) {
      Vector3 prepared = c.SampleEuler(track, t), direct = c.SampleEulerFromKeys(track, t);
      // Comparing bytes is stricter than comparing values: +0 and -0 are equal as floats but
      // differ here.
      ASSERT_EQ(std::memcmp(&prepared, &direct, sizeof prepared), 0) << "t=" << t;
      // SampleRotation may leave out the axes named in zeroAxes, yet it has to end on the same
      // bits as the full conversion of all three angles.
      Quaternion q = c.SampleRotation(track, t), qd = Quaternion::Euler(direct);
      ASSERT_EQ(std::memcmp(&q, &qd, sizeof q), 0) << "t=" << t;
    }
  }
  // Axes that stay at +0 are left out of the sampling's rotation; a -0 key or a single nonzero
  // key keeps the axis in.
  EXPECT_EQ(Parse(docs[4]).FindTrack("A")->zeroAxes, Quaternion::EULER_X | Quaternion::EULER_Z);
  // The x axis has -0 in its first key and z has 1e-30 in its second, so y is the one axis that is
  // +0 in both keys and may be left out.
  EXPECT_EQ(
      Parse(R"({"length": 1, "bones": {"A": [[0, -0.0, 0, 0], [1, 0, 0, 1e-30]]}})").FindTrack("A")->zeroAxes,
      Quaternion::EULER_Y);
  // The root track is prepared the same way: the same keys as a bone give the same curve.
  AnimationClip r = Parse(R"({"length": 0.9, "loop": true, "root": [[0, 0, 0, 0], [0.3, 0.1, 0.02, 0.4],
      [0.6, -0.05, 0, 0.8]], "bones": {"A": [[0, 0, 0, 0], [0.3, 0.1, 0.02, 0.4], [0.6, -0.05, 0, 0.8]]}})");
  ASSERT_TRUE(r.Valid());
  // The upper bound is inclusive, so the last sample is taken at the length itself, where the loop
  // wraps.
  for (int i = 0; i <= 300; ++i) {
    float t = r.Length() * static_cast<float>(i) / 300.0f;
    Vector3 root = r.SampleRoot(t), direct = r.SampleEulerFromKeys(*r.FindTrack("A"), t);
    ASSERT_EQ(std::memcmp(&root, &direct, sizeof root), 0) << "t=" << t;
  }
}

TEST_F(ClipTest, BadDocumentsGiveOneErrorNamingTheFileAndAnEmptyClip) {
  struct Case {
    const char* doc;
    const char* problem;
  };
  // A document here has to yield a single log entry, so a new row should break one rule at a time.
  const Case cases[] = {
      {R"([1, 2])", "not a JSON object"},
      {R"({"loop": true})", "missing \"length\""},
      {R"({"length": 0})", "greater than 0"},
      {R"({"length": "long"})", "expected a number"},
      {R"({"length": 1, "bone": {}})", "unknown field \"bone\""},
      {R"({"length": 1, "loop": 1})", "expected true or false"},
      {R"({"length": 1, "bones": []})", "object of bone tracks"},
      {R"({"length": 1, "bones": {"A": []}})", "non-empty array"},
      {R"({"length": 1, "bones": {"A": [[0, 1, 2]]}})", "key 0: expected [time, x, y, z]"},
      {R"({"length": 1, "bones": {"A": [[0, 1, 2, "x"]]}})", "expected a number"},
      {R"({"length": 1, "bones": {"A": [[1.5, 0, 0, 0]]}})", "outside [0, length]"},
      {R"({"length": 1, "bones": {"A": [[0.5, 0, 0, 0], [0.5, 1, 0, 0]]}})", "times must increase"},
      {R"({"length": 1, "root": [[0, 0, 0]]})", "\"root\" key 0"},
      {R"({"length": 1, "events": {}})", "\"events\": expected an array"},
      {R"({"length": 1, "events": [{"time": 0.5}]})", "event 0"},
      {R"({"length": 1, "events": [{"time": 2, "method": "M"}]})", "outside [0, length]"},
      {R"({"length": 1, "events": [{"time": 0.5, "method": ""}]})", "non-empty string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    // All rows write to the same log; without this the count of one below would fail from the
    // second row on.
    log.ClearCaptured();
    AnimationClip clip = Parse(c.doc);
    EXPECT_FALSE(clip.Valid());
    EXPECT_TRUE(clip.Tracks().empty());
    EXPECT_TRUE(clip.Events().empty());
    EXPECT_FALSE(clip.HasRoot());
    // A rejected clip reports a length of 1 whatever the document said, even for a length of 0 or
    // "long".
    EXPECT_FLOAT_EQ(clip.Length(), 1.0f);
    ASSERT_EQ(log.Captured().size(), 1u);
    const LogEntry& e = log.Captured()[0];
    EXPECT_EQ(e.type, LogType::Error);
    EXPECT_NE(e.text.find("anim/Test"), std::string::npos) << e.text;
    EXPECT_NE(e.text.find(c.problem), std::string::npos) << e.text;
  }
}

TEST(ClipLibrary, ClipsAreParsedOnceAndAMissingFileGivesAnEmptyClip) {
  Engine e;
  e.GetLog().SetCapture(true);
  auto* system = e.AddModule(std::make_unique<AnimationSystem>(e));
  // The length of -1 breaks the rule that it must be greater than 0, so this asset is found but
  // rejected.
  e.GetAssets().AddJson("anim/Bad", json::parse(R"({"length": -1})"));
  e.GetAssets().AddJson("anim/Good", json::parse(R"({"length": 0.5, "bones": {"A": [[0, 1, 2, 3]]}})"));

  const AnimationClip& good = system->Clip("anim/Good");
  EXPECT_TRUE(good.Valid());
  // Comparing addresses shows that the second request returns the clip already held, not an equal
  // copy.
  EXPECT_EQ(&system->Clip("anim/Good"), &good);

  // This reference is read again after another path has been requested, so the library must not
  // move its clips when it grows.
  const AnimationClip& bad = system->Clip("anim/Bad");
  const AnimationClip& missing = system->Clip("anim/Missing");
  system->Clip("anim/Bad");
  system->Clip("anim/Missing");
  EXPECT_FALSE(bad.Valid());
  EXPECT_FALSE(missing.Valid());
  EXPECT_TRUE(missing.Tracks().empty());
  // Both failing paths were requested twice. One line for each means that the failure is
  // remembered as well, and not tried and reported again.
  EXPECT_EQ(e.GetLog().CountContaining("anim/Bad"), 1);
  EXPECT_EQ(e.GetLog().CountContaining("anim/Missing"), 1);
}

TEST(ClipLibrary, ShippedClipsSampleTheRotationsOfTheirCurvesBitForBit) {
  EngineConfig config;
  config.assetDir = GD_DEFAULT_ASSET_DIR;
  Engine e(config);
  auto* system = e.AddModule(std::make_unique<AnimationSystem>(e));
  int tracks = 0;
  for (const char* path : {"anim/Celebrate", "anim/GkStance", "anim/HoldBall", "anim/Idle", "anim/Miss",
                           "anim/Run", "anim/ThrowNew"}) {
    SCOPED_TRACE(path);
    const AnimationClip& c = system->Clip(path);
    ASSERT_TRUE(c.Valid());
    for (const BoneTrack& track : c.Tracks()) {
      ++tracks;
      for (int i = 0; i <= 2000; ++i) {
        float t = c.Length() * static_cast<float>(i) / 2000.0f;
        // The reference takes the long way: angles straight from the keys, then the full Euler
        // conversion with no axis left out.
        Quaternion q = c.SampleRotation(track, t), plain = Quaternion::Euler(c.SampleEulerFromKeys(track, t));
        ASSERT_EQ(std::memcmp(&q, &plain, sizeof q), 0) << track.bone << " t=" << t;
      }
    }
  }
  // The loops above would pass without checking anything if the clips came back with no tracks;
  // the total over the seven clips guards against that.
  EXPECT_GT(tracks, 90);
}
