/*
 * Produces random draws from a seeded generator or, once something is queued, from a script of
 * expected results. Value and both Range overloads follow one path: take a queued entry and check
 * it, or step the generator once, then record the draw and return it. Scripted draws leave the
 * generator's state alone, so after EndScript it continues where it stood.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Format.h"

namespace engine {
namespace {

// PCG32 (XSH RR): 64-bit state, 32-bit output; small, fast and good enough for a game.
constexpr uint64_t PCG_MULTIPLIER = 6364136223846793005ULL;

const char* KindName(Random::DrawKind kind) {
  switch (kind) {
    case Random::DrawKind::Value: return "Value()";
    case Random::DrawKind::RangeFloat: return "Range(float, float)";
    case Random::DrawKind::RangeInt: return "Range(int, int)";
  }
  return "?";
}

}  // namespace

void Random::Seed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  // The increment must be odd for the generator to reach its full period, hence the forced low
  // bit.
  increment_ = (stream << 1u) | 1u;
  // One step before and one after adding the seed mix it into the state before the first real
  // draw.
  NextBits();
  state_ += seed;
  NextBits();
}

uint32_t Random::NextBits() {
  const uint64_t old = state_;
  state_ = old * PCG_MULTIPLIER + increment_;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // The top five bits of the old state choose the rotation. The mask turns a left shift of 32 into
  // 0 when rot is 0, as shifting by the full width is undefined.
  return (xorShifted >> rot) | (xorShifted << ((0u - rot) & 31u));
}

float Random::Value() {
  Draw d;
  d.kind = DrawKind::Value;
  if (scripted_) {
    const std::string call = "Value()";
    const Queued q = TakeQueued(d.kind, call);
    // Written as a negated test so that a NaN fails too.
    if (!(q.value >= 0.0f && q.value <= 1.0f))
      Fail("Random: queued " + ToText(q.value) + " for " + call + ", outside [0, 1]");
    d.value = q.value;
  } else {
    d.value = UnitFromBits(NextBits());
  }
  Record(d);
  return d.value;
}

float Random::Range(float a, float b) {
  Draw d;
  d.kind = DrawKind::RangeFloat;
  d.a = a;
  d.b = b;
  if (scripted_) {
    const std::string call = "Range(" + ToText(a) + ", " + ToText(b) + ")";
    const Queued q = TakeQueued(d.kind, call);
    if (!(q.value >= std::min(a, b) && q.value <= std::max(a, b)))
      Fail("Random: queued " + ToText(q.value) + " for " + call + ", outside the range");
    d.value = q.value;
  } else {
    // Bounds may come reversed: Range(10, 4) with a unit value of 0.5 gives 10 + 0.5 * -6 = 7. The
    // scripted check uses min and max for the same reason.
    d.value = a + UnitFromBits(NextBits()) * (b - a);
  }
  Record(d);
  return d.value;
}

int Random::Range(int m, int n) {
  Draw d;
  d.kind = DrawKind::RangeInt;
  d.m = m;
  d.n = n;
  if (scripted_) {
    const std::string call = "Range(" + ToText(m) + ", " + ToText(n) + ")";
    const Queued q = TakeQueued(d.kind, call);
    const bool possible = n <= m ? q.intValue == m : (q.intValue >= m && q.intValue < n);
    if (!possible)
      Fail("Random: queued " + ToText(q.intValue) + " for " + call + ", which can never return it");
    d.intValue = q.intValue;
  } else {
    // Drawn before the bounds are looked at, so an empty range still advances the generator.
    const uint32_t bits = NextBits();
    if (n <= m) {
      d.intValue = m;
    } else {
      // Multiply-shift of the draw onto the span: no modulo bias worth a rejection loop at game
      // spans, and exactly one generator step per call.
      const auto span = static_cast<uint64_t>(static_cast<int64_t>(n) - static_cast<int64_t>(m));
      // For Range(1, 7) the span is 6: bits 0x80000000 give offset 3 and result 4, and the largest
      // bits give offset 5 and result 6. The 64-bit span holds even the widest int bounds.
      const uint64_t offset = (static_cast<uint64_t>(bits) * span) >> 32u;
      d.intValue = static_cast<int>(static_cast<int64_t>(m) + static_cast<int64_t>(offset));
    }
  }
  Record(d);
  return d.intValue;
}

void Random::QueueValue(float u) {
  scripted_ = true;
  queue_.push_back({DrawKind::Value, u, 0});
}

void Random::QueueRange(float result) {
  scripted_ = true;
  queue_.push_back({DrawKind::RangeFloat, result, 0});
}

void Random::QueueRangeInt(int result) {
  scripted_ = true;
  queue_.push_back({DrawKind::RangeInt, 0.0f, result});
}

void Random::EndScript() {
  scripted_ = false;
  queue_.clear();
  // The failure message survives, so a test can still read it after the script ends.
  scriptedTaken_ = 0;
}

Random::Queued Random::TakeQueued(DrawKind kind, const std::string& call) {
  if (queue_.empty())
    Fail("Random: " + call + " was called after all " + ToText(scriptedTaken_) + " scripted draws were used");
  const Queued q = queue_.front();
  // A mismatch throws before the pop, so the entry stays queued and is not counted as used.
  if (q.kind != kind)
    Fail("Random: " + call + " was called but the next scripted draw is for " + KindName(q.kind));
  queue_.pop_front();
  ++scriptedTaken_;
  return q;
}

void Random::Fail(const std::string& message) {
  // Only the first failure is kept, since later ones often follow from it. The throw also skips
  // Record, so a failed draw is never recorded.
  if (failure_.empty()) failure_ = message;
  throw std::logic_error(message);
}

void Random::Record(const Draw& draw) {
  if (recording_) draws_.push_back(draw);
}

}  // namespace engine
