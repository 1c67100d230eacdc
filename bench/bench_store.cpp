// The desktop preferences store: the cost of one flush as the game makes them (a handful of keys
// changed, committed to the write-ahead log, then checkpointed into the store file, whose syncs
// make it durable).
// Runs in a directory under the working directory, so that it measures the disk the game's data
// dir usually lives on rather than a memory file system.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/platform/SqlitePreferences.h"

namespace {

void BM_StoreFlush(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::current_path() / "bench-store";
  std::filesystem::remove_all(dir);
  engine::Log log;
  {
    engine::SqlitePreferences prefs(dir.string(), log);
    for (int n = 0; n < 40; ++n) prefs.SetInt("Skin" + std::to_string(n), 0);
    prefs.Flush();
    const int changed = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
      ++round;
      for (int n = 0; n < changed; ++n) prefs.SetInt("Skin" + std::to_string(n), round);
      benchmark::DoNotOptimize(prefs.Flush());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreFlush)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
