#pragma once

// Always-on frame accounting for `--report`: main-thread time per frame split by phase, physics
// steps, scene loads, and entries the game adds (finished matches). Cheap: two clock reads per
// phase per frame and one small row per frame.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class FramePhase { Physics, Scripts, Animation, Ui, Render, COUNT };

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int PHASES = static_cast<int>(FramePhase::COUNT);

  FrameStats();

  void BeginFrame();
  void EndFrame();
  void AddPhase(FramePhase phase, double seconds) { current_[static_cast<int>(phase)] += seconds; }
  void AddPhysicsStep(double seconds) {
    ++physicsSteps_;
    physicsSeconds_ += seconds;
  }
  void AddSceneLoad(int index, double seconds);
  // Free-form report lists (the game adds "matches").
  void AddEntry(const std::string& list, nlohmann::json entry);

  size_t EntryCount(const std::string& list) const {
    return entries_.contains(list) ? entries_[list].size() : 0;
  }
  int64_t Frames() const { return static_cast<int64_t>(frames_.size()); }
  int64_t PhysicsSteps() const { return physicsSteps_; }
  // Seconds per phase of the frame under way, so far (read at its end, all but the last
  // scripts' scope are in).
  const std::array<double, PHASES>& CurrentFrame() const { return current_; }
  nlohmann::json Report() const;
  bool WriteReport(const std::string& path) const;

  class Scope {
   public:
    Scope(FrameStats& s, FramePhase p) : stats_(s), phase_(p), start_(Clock::now()) {}
    ~Scope() { stats_.AddPhase(phase_, std::chrono::duration<double>(Clock::now() - start_).count()); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FrameStats& stats_;
    FramePhase phase_;
    Clock::time_point start_;
  };

 private:
  struct Row {
    float total;
    std::array<float, PHASES> phase;
  };
  Clock::time_point startWall_;
  Clock::time_point frameStart_;
  std::array<double, PHASES> current_{};
  std::vector<Row> frames_;
  int64_t physicsSteps_ = 0;
  double physicsSeconds_ = 0.0;
  nlohmann::json sceneLoads_ = nlohmann::json::array();
  nlohmann::json entries_ = nlohmann::json::object();
};

}  // namespace engine
