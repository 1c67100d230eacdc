// Runtime core costs: frame ticks, timed sequences, scene loads.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Ticker : Script {
  float acc = 0;
  void OnTick() override {
    acc += GetEngine().GetTime().DeltaTime();
    Object().SetLocalPosition({acc, 0, 0});
  }
};

struct Looper : Script {
  int n = 0;
  TimedSequence Loop() {
    for (;;) {
      ++n;
      co_await WaitFrame{};
    }
  }
};

}  // namespace

// One frame of 2,000 objects, each with a frame-tick script that moves its object.
static void BM_FrameOf2000TickingObjects(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < 2000; ++i) e.CreateObject("O")->AddComponent<Ticker>();
  e.Step();
  for (auto _ : state) e.Step();
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameOf2000TickingObjects)->Unit(benchmark::kMicrosecond);

// 1,000 live timed sequences, each resumed every frame.
static void BM_Resume1000Sequences(benchmark::State& state) {
  Engine e;
  auto* owner = e.CreateObject("Owner")->AddComponent<Looper>();
  for (int i = 0; i < 1000; ++i) owner->StartSequence(owner->Loop());
  e.Step();
  for (auto _ : state) e.Step();
  benchmark::DoNotOptimize(owner->n);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Resume1000Sequences)->Unit(benchmark::kMicrosecond);

// A scene load of 500 objects (100 roots with 4 children each), with a script on each root:
// tearing the previous load down, building, and the create/enable hooks.
static void BM_SceneLoadOf500Objects(benchmark::State& state) {
  Engine e;
  e.RegisterScene(0, [](Engine& eng) {
    for (int i = 0; i < 100; ++i) {
      SceneObject* root = eng.CreateObject("Root");
      root->SetPosition({static_cast<float>(i), 0, 0});
      root->AddComponent<Ticker>();
      for (int k = 0; k < 4; ++k)
        eng.CreateObject("Child", root)->SetLocalPosition({0, static_cast<float>(k), 0});
    }
  });
  e.Step();
  for (auto _ : state) {
    e.LoadScene(0);
    e.Step();
  }
}
BENCHMARK(BM_SceneLoadOf500Objects)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
