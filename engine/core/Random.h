#pragma once

// The one random source of a game: every draw, by any script, comes from here in call order.
//
// Ends, as the game relies on them: Value() and the float Range include both ends; the int
// Range excludes its upper end and returns m when n <= m. Every call is one draw, an empty int
// range included, so the sequence of draws does not depend on the bounds.
//
// Scripted mode (tests): once anything is queued, each call takes the next queued entry instead
// of the generator. A call whose kind differs from the entry, an empty queue, or a queued value
// the call could never return throws std::logic_error naming the call, and the message is kept
// in ScriptFailure(), so the test fails even if a script boundary catches the throw.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace engine {

class Random {
 public:
  enum class DrawKind { Value, RangeFloat, RangeInt };

  // One draw as the caller saw it: the arguments and the result.
  struct Draw {
    DrawKind kind = DrawKind::Value;
    float a = 0.0f, b = 0.0f;  // float range bounds
    int m = 0, n = 0;          // int range bounds
    float value = 0.0f;        // result of Value() and of the float Range
    int intValue = 0;          // result of the int Range
  };

  static constexpr uint64_t DEFAULT_SEED = 0x853c49e6748fea9bULL;
  static constexpr uint64_t DEFAULT_STREAM = 0xda3e39cb94b95bdbULL;
  // The engine's presentation source: another stream of the same generator.
  static constexpr uint64_t PRESENTATION_STREAM = 0x9e3779b97f4a7c15ULL;

  explicit Random(uint64_t seed = DEFAULT_SEED) { Seed(seed); }

  // The same seed (and stream) gives the same sequence of draws on every platform.
  void Seed(uint64_t seed, uint64_t stream = DEFAULT_STREAM);

  float Value();
  float Range(float a, float b);
  int Range(int m, int n);

  // 32 random bits straight from the generator (never scripted, never recorded).
  uint32_t NextBits();
  // Maps 32 bits onto [0, 1] with both ends reachable: the top 24 bits over 2^24 - 1.
  static float UnitFromBits(uint32_t bits) { return static_cast<float>(bits >> 8) / 16777215.0f; }

  void QueueValue(float u);
  void QueueRange(float result);
  void QueueRangeInt(int result);
  bool IsScripted() const { return scripted_; }
  size_t QueuedCount() const { return queue_.size(); }
  // Back to the generator; the queue is dropped.
  void EndScript();
  // The generator's position: equal states draw equal sequences (replays compare it).
  uint64_t State() const { return state_; }

  // Empty while no scripted draw has failed.
  const std::string& ScriptFailure() const { return failure_; }

  // The record of draws is off by default (a long run would grow it without end).
  void SetRecording(bool on) { recording_ = on; }
  const std::vector<Draw>& Draws() const { return draws_; }
  void ClearDraws() { draws_.clear(); }

 private:
  struct Queued {
    DrawKind kind;
    float value;
    int intValue;
  };

  Queued TakeQueued(DrawKind kind, const std::string& call);
  [[noreturn]] void Fail(const std::string& message);
  void Record(const Draw& draw);

  uint64_t state_ = 0;
  uint64_t increment_ = 0;
  bool scripted_ = false;
  std::deque<Queued> queue_;
  int scriptedTaken_ = 0;
  std::string failure_;
  bool recording_ = false;
  std::vector<Draw> draws_;
};

}  // namespace engine
