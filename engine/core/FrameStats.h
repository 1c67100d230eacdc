#pragma once

// Always-on frame accounting for `--report`: main-thread time per frame split by phase, physics
// steps, scene loads, and entries the game adds (finished matches, plays). Cheap and flat: one
// clock read per phase boundary and per physics step, and the percentiles come from fixed
// histograms, so a run of any length holds the same memory (one small record per scene load aside).

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class FramePhase { Physics, Scripts, Sequences, Animation, Ui, Render, COUNT };

// Durations on a logarithmic scale: buckets 1 % wide from 1 us to about 10 s, plus one below
// and one above. A percentile read from it is within 1 % of the exact one; the maximum is exact.
class DurationHistogram {
 public:
  static constexpr double MIN_SECONDS = 1e-6;
  static constexpr double GROWTH = 1.01;
  static constexpr int BUCKETS = 1622;  // log(1e7) / log(1.01), rounded up, + 2

  void Add(double seconds);
  int64_t Count() const { return count_; }
  double Max() const { return max_; }
  // The q-quantile (0..1) by the nearest rank, or 0 when empty.
  double Quantile(double q) const;

 private:
  static int BucketOf(double seconds);
  static double BucketMid(int bucket);
  std::array<uint32_t, BUCKETS> counts_{};
  int64_t count_ = 0;
  double max_ = 0.0;
};

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int PHASES = static_cast<int>(FramePhase::COUNT);

  FrameStats();

  void BeginFrame();
  void EndFrame();
  // Phases back to back, one clock read per boundary (the end of one phase is the start of the
  // next): BeginFrame(first) opens the first, Lap closes the phase under way and opens the next,
  // and EndFrame closes the last with the frame itself, so the phases add up to the frame. A lap
  // into the phase already under way is no boundary: it reads no clock and the lap goes on.
  void BeginFrame(FramePhase first);
  void Lap(FramePhase next) {
    if (static_cast<int>(next) != lapPhase_) LapTo(next);
  }
  // Closes a physics step in the phase under way; the next step starts where it ended (the first
  // one where the phase did).
  void LapPhysicsStep();
  void AddPhase(FramePhase phase, double seconds) { current_[static_cast<int>(phase)] += seconds; }
  void AddPhysicsStep(double seconds) {
    ++physicsSteps_;
    physicsSeconds_ += seconds;
  }
  // The physics engine's own simulation inside a step (without our sync and events).
  void AddSimulate(double seconds) { simulateSeconds_ += seconds; }
  // Dynamic bodies awake after a physics step (the ones the next step simulates).
  void AddAwakeBodies(int64_t count) {
    awakeBodySteps_ += count;
    awakeBodiesMax_ = std::max(awakeBodiesMax_, count);
  }
  // The load itself; the whole frame it ran in is added at the end of that frame.
  void AddSceneLoad(int index, double seconds);
  // Free-form report lists (the game adds "matches").
  void AddEntry(const std::string& list, nlohmann::json entry);

  size_t EntryCount(const std::string& list) const {
    return entries_.contains(list) ? entries_[list].size() : 0;
  }
  int64_t Frames() const { return frames_; }
  // Main-thread seconds of all finished frames (the sum of their totals).
  double FrameSeconds() const { return frameSeconds_; }
  int64_t PhysicsSteps() const { return physicsSteps_; }
  // Seconds per phase of the frame under way, so far (read at its end, all but the last
  // scripts' scope are in).
  const std::array<double, PHASES>& CurrentFrame() const { return current_; }
  nlohmann::json Report() const;
  // Clock reads taken for the frames so far (the accounting's own cost).
  int64_t ClockReads() const { return clockReads_; }
  bool WriteReport(const std::string& path) const;

  class Scope {
   public:
    Scope(FrameStats& s, FramePhase p) : stats_(s), phase_(p), start_(s.Read()) {}
    ~Scope() { stats_.AddPhase(phase_, std::chrono::duration<double>(stats_.Read() - start_).count()); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FrameStats& stats_;
    FramePhase phase_;
    Clock::time_point start_;
  };

 private:
  struct SceneLoad {
    int scene;
    float loadSeconds;
    float frameSeconds;
  };
  void CloseLap(Clock::time_point now);
  Clock::time_point Read() {
    ++clockReads_;
    return Clock::now();
  }
  void LapTo(FramePhase next);

  Clock::time_point startWall_;
  Clock::time_point frameStart_;
  int lapPhase_ = -1;  // the phase a lap is timing, or none
  Clock::time_point lapStart_;
  Clock::time_point stepStart_;
  std::array<double, PHASES> current_{};
  int64_t frames_ = 0;
  double frameSeconds_ = 0.0;
  DurationHistogram total_;
  std::array<DurationHistogram, PHASES> phases_;
  int64_t physicsSteps_ = 0;
  double physicsSeconds_ = 0.0;
  double simulateSeconds_ = 0.0;
  int64_t awakeBodySteps_ = 0;
  int64_t awakeBodiesMax_ = 0;
  std::vector<SceneLoad> sceneLoads_;
  bool loadThisFrame_ = false;
  int64_t clockReads_ = 0;
  nlohmann::json entries_ = nlohmann::json::object();
};

}  // namespace engine
