#include "engine/core/FrameStats.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

namespace engine {

namespace {
const char* PHASE_NAMES[FrameStats::PHASES] = {"physics", "scripts", "animation", "ui", "render"};

nlohmann::json Percentiles(std::vector<float> v) {
  nlohmann::json j;
  if (v.empty()) {
    j["p50_ms"] = 0.0;
    j["p99_ms"] = 0.0;
    j["max_ms"] = 0.0;
    return j;
  }
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
  };
  j["p50_ms"] = at(0.50) * 1000.0;
  j["p99_ms"] = at(0.99) * 1000.0;
  j["max_ms"] = v.back() * 1000.0;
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

FrameStats::FrameStats() : startWall_(Clock::now()), frameStart_(startWall_) {}

void FrameStats::BeginFrame() {
  frameStart_ = Clock::now();
  current_.fill(0.0);
}

void FrameStats::EndFrame() {
  Row r;
  r.total = static_cast<float>(std::chrono::duration<double>(Clock::now() - frameStart_).count());
  for (int i = 0; i < PHASES; ++i) r.phase[i] = static_cast<float>(current_[i]);
  frames_.push_back(r);
}

void FrameStats::AddSceneLoad(int index, double seconds) {
  sceneLoads_.push_back({{"scene", index}, {"ms", seconds * 1000.0}});
}

void FrameStats::AddEntry(const std::string& list, nlohmann::json entry) {
  entries_[list].push_back(std::move(entry));
}

nlohmann::json FrameStats::Report() const {
  nlohmann::json j;
  j["frames"] = frames_.size();
  j["wall_seconds"] = std::chrono::duration<double>(Clock::now() - startWall_).count();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  j["cpu_seconds"] = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                     static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  j["peak_rss_kb"] = PeakRssKb();

  std::vector<float> totals;
  totals.reserve(frames_.size());
  for (const Row& r : frames_) totals.push_back(r.total);
  nlohmann::json frame = Percentiles(totals);
  for (int i = 0; i < PHASES; ++i) {
    std::vector<float> v;
    v.reserve(frames_.size());
    for (const Row& r : frames_) v.push_back(r.phase[i]);
    frame["phases"][PHASE_NAMES[i]] = Percentiles(std::move(v));
  }
  j["frame_time"] = frame;
  j["physics"] = {{"steps", physicsSteps_},
                  {"total_ms", physicsSeconds_ * 1000.0},
                  {"mean_step_us", physicsSteps_ ? physicsSeconds_ * 1e6 / physicsSteps_ : 0.0}};
  j["scene_loads"] = sceneLoads_;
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
