#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

namespace engine {

namespace {
const char* PHASE_NAMES[FrameStats::PHASES] = {"physics",   "scripts", "sequences",
                                               "animation", "ui",      "render"};

nlohmann::json Percentiles(const DurationHistogram& h) {
  nlohmann::json j;
  j["p50_ms"] = h.Quantile(0.50) * 1000.0;
  j["p99_ms"] = h.Quantile(0.99) * 1000.0;
  j["max_ms"] = h.Max() * 1000.0;
  return j;
}

// The process's own high-water mark of resident memory. getrusage's ru_maxrss is not that: a
// process started by exec keeps the maximum of the process image it replaced (a script's
// interpreter, a build tool), so it can report far more than the game ever used.
long long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    long long kb = 0;
    if (fields >> kb) return kb;
  }
  return 0;  // no procfs: reported as unknown
}
}  // namespace

// --- histogram ---------------------------------------------------------------------------------

int DurationHistogram::BucketOf(double seconds) {
  if (!(seconds >= MIN_SECONDS)) return 0;  // NaN too
  int b = 1 + static_cast<int>(std::log(seconds / MIN_SECONDS) / std::log(GROWTH));
  return std::min(b, BUCKETS - 1);
}

double DurationHistogram::BucketMid(int bucket) {
  if (bucket == 0) return 0.5 * MIN_SECONDS;
  // Geometric middle of [MIN * G^(b-1), MIN * G^b): at most half a bucket (0.5 %) from any value in it.
  return MIN_SECONDS * std::pow(GROWTH, bucket - 0.5);
}

void DurationHistogram::Add(double seconds) {
  ++counts_[static_cast<size_t>(BucketOf(seconds))];
  ++count_;
  if (seconds > max_) max_ = seconds;
}

double DurationHistogram::Quantile(double q) const {
  if (count_ == 0) return 0.0;
  // The same rank as indexing the sorted values at q * (n - 1), rounded.
  auto rank = static_cast<int64_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(count_ - 1) + 0.5);
  int64_t seen = 0;
  for (int b = 0; b < BUCKETS; ++b) {
    seen += counts_[static_cast<size_t>(b)];
    if (seen > rank) return b == BUCKETS - 1 ? max_ : std::min(BucketMid(b), max_);
  }
  return max_;
}

// --- frame stats -------------------------------------------------------------------------------

FrameStats::FrameStats() : startWall_(Clock::now()), frameStart_(startWall_) {}

void FrameStats::BeginFrame() {
  frameStart_ = Read();
  current_.fill(0.0);
  lapPhase_ = -1;
}

void FrameStats::BeginFrame(FramePhase first) {
  BeginFrame();
  lapPhase_ = static_cast<int>(first);
  lapStart_ = stepStart_ = frameStart_;
}

void FrameStats::CloseLap(Clock::time_point now) {
  if (lapPhase_ >= 0)
    current_[static_cast<size_t>(lapPhase_)] += std::chrono::duration<double>(now - lapStart_).count();
  lapStart_ = stepStart_ = now;
}

void FrameStats::LapTo(FramePhase next) {
  CloseLap(Read());
  lapPhase_ = static_cast<int>(next);
}

void FrameStats::LapPhysicsStep() {
  Clock::time_point now = Read();
  AddPhysicsStep(std::chrono::duration<double>(now - stepStart_).count());
  stepStart_ = now;
}

void FrameStats::EndFrame() {
  Clock::time_point end = Read();
  CloseLap(end);
  lapPhase_ = -1;
  double total = std::chrono::duration<double>(end - frameStart_).count();
  ++frames_;
  frameSeconds_ += total;
  total_.Add(total);
  for (int i = 0; i < PHASES; ++i) phases_[static_cast<size_t>(i)].Add(current_[static_cast<size_t>(i)]);
  if (loadThisFrame_ && !sceneLoads_.empty()) sceneLoads_.back().frameSeconds = static_cast<float>(total);
  loadThisFrame_ = false;
}

void FrameStats::AddSceneLoad(int index, double seconds) {
  sceneLoads_.push_back({index, static_cast<float>(seconds), 0.0f});
  loadThisFrame_ = true;
}

void FrameStats::AddEntry(const std::string& list, nlohmann::json entry) {
  entries_[list].push_back(std::move(entry));
}

nlohmann::json FrameStats::Report() const {
  nlohmann::json j;
  j["frames"] = frames_;
  j["wall_seconds"] = std::chrono::duration<double>(Clock::now() - startWall_).count();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  j["cpu_seconds"] = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                     static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  j["peak_rss_kb"] = PeakRssKb();

  nlohmann::json frame = Percentiles(total_);
  for (int i = 0; i < PHASES; ++i)
    frame["phases"][PHASE_NAMES[i]] = Percentiles(phases_[static_cast<size_t>(i)]);
  frame["total_ms"] = frameSeconds_ * 1000.0;
  j["frame_time"] = frame;
  const double awakeMean = physicsSteps_ ? static_cast<double>(awakeBodySteps_) / physicsSteps_ : 0.0;
  j["physics"] = {{"steps", physicsSteps_},
                  {"total_ms", physicsSeconds_ * 1000.0},
                  {"mean_step_us", physicsSteps_ ? physicsSeconds_ * 1e6 / physicsSteps_ : 0.0},
                  {"simulate_ms", simulateSeconds_ * 1000.0},
                  {"awake_bodies_mean", awakeMean},
                  {"awake_bodies_max", awakeBodiesMax_}};
  nlohmann::json loads = nlohmann::json::array();
  for (const SceneLoad& l : sceneLoads_)
    loads.push_back(
        {{"scene", l.scene}, {"ms", l.loadSeconds * 1000.0}, {"frame_ms", l.frameSeconds * 1000.0}});
  j["scene_loads"] = std::move(loads);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) j[it.key()] = it.value();
  return j;
}

bool FrameStats::WriteReport(const std::string& path) const {
  // Runs at exit, before the store's last flush: it must not throw. Text the game put in (an
  // opponent's name from an asset) may not be valid UTF-8; such bytes are written as U+FFFD.
  std::string text;
  try {
    text = Report().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception&) {
    return false;
  }
  std::ofstream f(path);
  if (!f) return false;
  f << text << '\n';
  return static_cast<bool>(f);
}

}  // namespace engine
