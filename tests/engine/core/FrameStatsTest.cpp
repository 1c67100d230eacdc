#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"

using namespace engine;

TEST(FrameStats, HistogramQuantilesStayWithinOnePercentOfTheSortedValues) {
  struct Case {
    const char* what;
    std::function<double(int)> value;  // seconds of the i-th sample
    int n;
  };
  const std::vector<Case> cases = {
      {"steady frames with a slow tail", [](int i) { return i % 100 == 0 ? 0.040 : 0.0021 + 1e-6 * (i % 7); },
       10000},
      {"a spread over five decades", [](int i) { return 2e-6 * std::pow(1.0013, i); }, 9000},
      {"a single frame", [](int) { return 0.25; }, 1},
      {"sub-microsecond phases and a long stall", [](int i) { return i == 3 ? 12.0 : 3e-7; }, 50},
  };
  for (const Case& c : cases) {
    DurationHistogram h;
    std::vector<double> v;
    for (int i = 0; i < c.n; ++i) {
      v.push_back(c.value(i));
      h.Add(v.back());
    }
    std::sort(v.begin(), v.end());
    EXPECT_EQ(h.Count(), c.n) << c.what;
    // The maximum is compared exactly, without the tolerance the quantiles get.
    EXPECT_EQ(h.Max(), v.back()) << c.what;
    for (double q : {0.0, 0.5, 0.9, 0.99, 1.0}) {
      // The nearest rank in the sorted samples: for 10000 samples and q 0.99, 9899.01 + 0.5 is cut
      // to index 9899.
      double exact = v[static_cast<size_t>(q * (v.size() - 1) + 0.5)];
      // Below a microsecond everything is one bucket: there only the order of magnitude counts.
      double tolerance =
          exact < DurationHistogram::MIN_SECONDS ? DurationHistogram::MIN_SECONDS : exact * 0.01;
      EXPECT_NEAR(h.Quantile(q), exact, tolerance) << c.what << ", q " << q;
    }
  }
  // An empty histogram answers 0 for a quantile.
  EXPECT_EQ(DurationHistogram{}.Quantile(0.5), 0.0);
}

TEST(FrameStats, ReportSplitsSequencesFromScriptsAndTimesTheWholeLoadFrame) {
  Engine e;
  e.RegisterScene(0, [](Engine& en) { en.CreateObject("Thing"); });
  // The first of these steps loads scene 0 without being asked. With the LoadScene below that
  // makes two loads, and 3 + 2 steps make five frames.
  e.Step(3);
  e.LoadScene(0);
  e.Step(2);
  nlohmann::json r = e.Stats().Report();
  EXPECT_EQ(r["frames"], 5);
  for (const char* phase : {"physics", "scripts", "sequences", "animation", "ui", "render"})
    EXPECT_TRUE(r["frame_time"]["phases"].contains(phase)) << phase;
  ASSERT_EQ(r["scene_loads"].size(), 2u);
  for (const auto& load : r["scene_loads"]) {
    EXPECT_EQ(load["scene"], 0);
    // The frame that ran the load contains it.
    EXPECT_GE(load["frame_ms"].get<double>(), load["ms"].get<double>());
    EXPECT_GT(load["frame_ms"].get<double>(), 0.0);
  }
  // The report gives milliseconds and FrameSeconds gives seconds, hence the factor of 1000.
  EXPECT_NEAR(r["frame_time"]["total_ms"].get<double>(), e.Stats().FrameSeconds() * 1000.0, 1e-9);
}

TEST(FrameStats, LappedPhasesAddUpToTheFrameAndStepsToTheirPhase) {
  FrameStats s;
  // Work that takes some clock time, whatever the machine.
  auto busy = [] {
    volatile double x = 0.0;
    for (int i = 0; i < 20000; ++i) x = x + 1.0;
  };
  const FramePhase order[] = {FramePhase::Ui, FramePhase::Physics, FramePhase::Scripts, FramePhase::Animation,
                              FramePhase::Scripts};
  s.BeginFrame(FramePhase::Scripts);
  busy();
  for (FramePhase p : order) {
    s.Lap(p);
    busy();
    if (p == FramePhase::Physics)
      for (int i = 0; i < 3; ++i) {
        busy();
        s.LapPhysicsStep();
      }
  }
  s.EndFrame();
  const auto& phases = s.CurrentFrame();
  double sum = 0.0;
  for (double v : phases) sum += v;
  EXPECT_NEAR(sum, s.FrameSeconds(), 1e-12);
  EXPECT_GT(phases[static_cast<size_t>(FramePhase::Scripts)], 0.0);
  EXPECT_EQ(phases[static_cast<size_t>(FramePhase::Render)], 0.0);
  EXPECT_EQ(s.PhysicsSteps(), 3);
  nlohmann::json r = s.Report();
  // The steps are the physics phase up to its last step, so no more than the phase.
  EXPECT_LE(r["physics"]["total_ms"].get<double>(),
            phases[static_cast<size_t>(FramePhase::Physics)] * 1000.0);
  EXPECT_GT(r["physics"]["total_ms"].get<double>(), 0.0);
}

namespace {
struct Busy : Script {
  void OnTick() override {
    if (destroyNext) GetEngine().Destroy(destroyNext);
    destroyNext = nullptr;
  }
  SceneObject* destroyNext = nullptr;
};
}  // namespace

TEST(FrameStats, AFrameReadsTheClockOnlyAtBoundariesBetweenPhasesThatRan) {
  EngineConfig c;
  c.fixedDt = 0.02;  // one physics step a frame
  Engine e(c);
  auto* busy = e.CreateObject("Busy")->AddComponent<Busy>();
  e.Step(2);
  struct Case {
    const char* what;
    double dt;
    std::function<void()> before;
    int64_t reads;
  };
  // A quiet frame: its start, ui -> physics, the step, physics -> ui (the input snapshot and
  // the UI events are one lap), then scripts, sequences, animation, render, scripts (GUI),
  // sequences (end of frame), scripts, and its end.
  const std::vector<Case> cases = {
      {"a quiet frame with one step", 0.02, [] {}, 12},
      {"no step: the UI laps meet", 0.001, [] {}, 9},
      {"a destruction after the animation", 0.02, [&] { busy->destroyNext = e.CreateObject("Gone"); }, 13},
      {"a main-thread callback", 0.02, [&] { e.MainThread().Post([] {}); }, 13},
  };
  for (const Case& k : cases) {
    k.before();
    int64_t before = e.Stats().ClockReads();
    e.Frame(k.dt);
    EXPECT_EQ(e.Stats().ClockReads() - before, k.reads) << k.what;
  }
}
