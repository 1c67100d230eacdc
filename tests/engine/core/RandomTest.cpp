/*
 * Checks a seedable generator in which each draw, whether a unit float, a float range or an int
 * range, takes exactly one step of a 32-bit stream. Several tests run two generators from one seed
 * side by side, so a draw that takes too many or too few steps shows up as a mismatch. The script
 * tests replace the stream with queued results, which must match the kind and the limits of the
 * call that consumes them.
 */
#include <climits>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace {

using engine::Random;

// The upper 24 bits are divided by 16777215, which is 2^24 - 1, so both 0 and 1 can be reached.
// For 0x80000000 the upper bits are 0x800000 = 8388608, which gives a result just above one half.
TEST(RandomUnit, BitsMapOntoZeroToOneWithBothEnds) {
  const struct {
    uint32_t bits;
    float expected;
  } cases[] = {
      {0x00000000u, 0.0f},
      {0x000000FFu, 0.0f},  // the low 8 bits do not count
      {0x00000100u, 1.0f / 16777215.0f},
      {0x80000000u, 8388608.0f / 16777215.0f},
      {0xFFFFFF00u, 1.0f},
      {0xFFFFFFFFu, 1.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(Random::UnitFromBits(c.bits), c.expected) << std::hex << c.bits;
}

// Value() and both ranges are the documented functions of one generator step each.
TEST(RandomUnit, DrawsFollowTheMappingOfOneGeneratorStep) {
  Random r(99);
  // Mirrors r from the same seed and has to be stepped once for each draw of r, or the later
  // comparisons fall out of step.
  Random bits(99);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(r.Value(), Random::UnitFromBits(bits.NextBits()));
    const float a = -2.5f, b = 7.0f;
    EXPECT_EQ(r.Range(a, b), a + Random::UnitFromBits(bits.NextBits()) * (b - a));
    r.Range(10, 13);  // checked by the next Value(): it must have taken exactly one step
    bits.NextBits();
  }
}

TEST(RandomRange, IntRangeExcludesItsUpperEnd) {
  Random r(5);
  // The INT_MIN to INT_MAX case spans 4294967295 values, a width that does not fit in an int.
  const struct { int m, n; } cases[] = {{0, 2}, {-3, 3}, {7, 8}, {INT_MIN, INT_MAX}, {-10, -5}};
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = r.Range(c.m, c.n);
      ASSERT_GE(v, c.m) << c.m << ".." << c.n;
      ASSERT_LT(v, c.n) << c.m << ".." << c.n;
      seen.insert(v);
    }
    // Full coverage is checked just for ranges of up to 6 values, where 2000 draws make a missed
    // value practically impossible. Widening to long long first keeps INT_MAX - INT_MIN from
    // overflowing.
    if (static_cast<long long>(c.n) - c.m <= 6) {
      EXPECT_EQ(seen.size(), static_cast<size_t>(c.n - c.m))
          << "every value is reachable in " << c.m << ".." << c.n;
    }
  }
}

TEST(RandomRange, EmptyIntRangeGivesItsLowerBoundAndStillDraws) {
  const struct { int m, n; } cases[] = {{0, 0}, {5, 5}, {5, 2}, {-3, -7}};
  for (const auto& c : cases) {
    Random r(11);
    Random reference(11);
    EXPECT_EQ(r.Range(c.m, c.n), c.m);
    reference.NextBits();
    EXPECT_EQ(r.NextBits(), reference.NextBits()) << "one step per call, whatever the bounds";
  }
}

TEST(RandomRange, FloatRangeStaysWithinBothEnds) {
  Random r(3);
  for (int i = 0; i < 5000; ++i) {
    const float v = r.Range(1.0f, 2.0f);
    ASSERT_GE(v, 1.0f);
    // The upper end is allowed for floats, hence LE here where the int range test uses LT.
    ASSERT_LE(v, 2.0f);
    const float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(r.Range(4.0f, 4.0f), 4.0f);
}

TEST(RandomSeed, SameSeedSameSequence) {
  Random a(1234), b(1234), c(1235);
  std::vector<float> fromA, fromB, fromC;
  for (int i = 0; i < 50; ++i) {
    fromA.push_back(a.Value());
    fromB.push_back(b.Value());
    fromC.push_back(c.Value());
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);

  a.Seed(1234);
  EXPECT_EQ(a.Value(), fromA[0]) << "reseeding starts the sequence again";
}

TEST(RandomSeed, MatchesThePcg32ReferenceSequence) {
  // The published output of the PCG32 demo for seed 42, stream 54.
  Random r;
  r.Seed(42, 54);
  const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (uint32_t e : expected) EXPECT_EQ(r.NextBits(), e);
}

TEST(RandomSeed, PresentationDrawsLeaveTheGameStreamAlone) {
  engine::EngineConfig config;
  config.seed = 77;
  // The engines share one seed. The engines decorated and plain differ just in the presentation
  // draws made first, so equal game values afterwards show that those draws did not advance the
  // game's stream.
  engine::Engine decorated(config), plain(config), again(config);
  std::vector<float> looks, looksAgain;
  for (int i = 0; i < 1000; ++i) looks.push_back(decorated.GetPresentationRandom().Value());
  for (int i = 0; i < 1000; ++i) looksAgain.push_back(again.GetPresentationRandom().Value());
  EXPECT_EQ(looks, looksAgain) << "the presentation stream follows the run's seed";
  for (int i = 0; i < 50; ++i) {
    float game = decorated.GetRandom().Value();
    ASSERT_EQ(game, plain.GetRandom().Value()) << "draw " << i << " of the game's stream moved";
    EXPECT_NE(game, looks[static_cast<size_t>(i)]) << "the two streams are not one sequence";
  }
}

TEST(RandomScript, QueuedDrawsComeBackInOrderAndAreRecorded) {
  Random r(1);
  r.SetRecording(true);
  // One queue serves all kinds of draw, so the calls below have to follow this same sequence:
  // value, float range, int range, value.
  r.QueueValue(0.75f);
  r.QueueRange(100.0f);
  r.QueueRangeInt(1);
  r.QueueValue(1.0f);
  EXPECT_TRUE(r.IsScripted());

  EXPECT_EQ(r.Value(), 0.75f);
  // The queued 100 is legal because a float range includes its upper end, whereas 1 is the largest
  // result that Range(0, 2) may give.
  EXPECT_EQ(r.Range(50.0f, 100.0f), 100.0f);
  EXPECT_EQ(r.Range(0, 2), 1);
  EXPECT_EQ(r.Value(), 1.0f);
  EXPECT_EQ(r.QueuedCount(), 0u);
  EXPECT_TRUE(r.ScriptFailure().empty());

  const auto& d = r.Draws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].kind, Random::DrawKind::Value);
  EXPECT_EQ(d[0].value, 0.75f);
  EXPECT_EQ(d[1].kind, Random::DrawKind::RangeFloat);
  EXPECT_EQ(d[1].a, 50.0f);
  EXPECT_EQ(d[1].b, 100.0f);
  EXPECT_EQ(d[1].value, 100.0f);
  EXPECT_EQ(d[2].kind, Random::DrawKind::RangeInt);
  EXPECT_EQ(d[2].m, 0);
  EXPECT_EQ(d[2].n, 2);
  EXPECT_EQ(d[2].intValue, 1);

  r.EndScript();
  EXPECT_FALSE(r.IsScripted());
  // With the script ended, a draw comes from the generator again and needs no queued result.
  EXPECT_NO_THROW(r.Value());
}

TEST(RandomScript, FailsLoudly) {
  // Each case queues a result, makes a call that cannot use it, and gives a piece of text that the
  // error must contain. The first case queues one value and draws twice, so the second draw is the
  // one that finds the queue empty.
  const struct {
    const char* what;
    std::function<void(Random&)> queue;
    std::function<void(Random&)> call;
    const char* messagePart;
  } cases[] = {
      {"empty queue", [](Random& r) { r.QueueValue(0.5f); },
       [](Random& r) {
         r.Value();
         r.Value();
       },
       "Value()"},
      {"int range when a value is queued", [](Random& r) { r.QueueValue(0.5f); },
       [](Random& r) { r.Range(0, 3); }, "Range(0, 3)"},
      {"float range when an int is queued", [](Random& r) { r.QueueRangeInt(1); },
       [](Random& r) { r.Range(0.0f, 3.0f); }, "Range(0, 3)"},
      {"value when a float range is queued", [](Random& r) { r.QueueRange(2.0f); },
       [](Random& r) { r.Value(); }, "Range(float, float)"},
      {"int result at the excluded end", [](Random& r) { r.QueueRangeInt(2); },
       [](Random& r) { r.Range(0, 2); }, "can never return"},
      {"int result other than m for an empty range", [](Random& r) { r.QueueRangeInt(1); },
       [](Random& r) { r.Range(3, 3); }, "can never return"},
      {"float result outside the range", [](Random& r) { r.QueueRange(5.5f); },
       [](Random& r) { r.Range(1.0f, 5.0f); }, "outside the range"},
      {"value above one", [](Random& r) { r.QueueValue(1.5f); }, [](Random& r) { r.Value(); },
       "outside [0, 1]"},
  };
  for (const auto& c : cases) {
    Random r;
    c.queue(r);
    // Stays empty if nothing is thrown, in which case the search for messagePart fails and the
    // case is reported.
    std::string message;
    try {
      c.call(r);
    } catch (const std::logic_error& e) {
      message = e.what();
    }
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.what << ": '" << message << "'";
    EXPECT_EQ(r.ScriptFailure(), message) << c.what << ": kept for tests that see no exception";
  }
}

TEST(RandomScript, ReversedFloatRangeAcceptsValuesBetweenItsEnds) {
  Random r;
  r.QueueRange(3.0f);
  // The ends are given as 5 then 1, so the limit check has to work in either order; 3 lies between
  // them.
  EXPECT_EQ(r.Range(5.0f, 1.0f), 3.0f);
}

}  // namespace
