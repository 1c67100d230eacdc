// gridiron: the game executable.

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/SqlitePreferences.h"

namespace {

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/gridiron-dash";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/gridiron-dash";
  return "gridiron-data";
}

std::string DefaultAssetDir(const char* argv0) {
  // The build copies assets next to bin/: <build>/assets.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    auto candidate = exe.parent_path().parent_path() / "assets";
    if (std::filesystem::is_directory(candidate)) return candidate.string();
  }
#ifdef GD_DEFAULT_ASSET_DIR
  return GD_DEFAULT_ASSET_DIR;
#else
  (void)argv0;
  return "assets";
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  gridiron::ParseResult parsed = gridiron::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "gridiron: %s (try --help)\n", parsed.error.c_str());
    return 2;
  }
  const gridiron::Options& opt = parsed.options;
  if (opt.help) {
    std::fputs(gridiron::UsageText(), stdout);
    return 0;
  }

  engine::EngineConfig config;
  config.headless = opt.headless || !opt.screenshot.empty() ? opt.headless : false;
  config.fixedDt = opt.fixedDt > 0 ? opt.fixedDt : 1.0 / 60.0;
  config.seed = opt.seed ? *opt.seed
                         : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  config.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  config.assetDir = DefaultAssetDir(argv[0]);
  config.screenWidth = opt.width;
  config.screenHeight = opt.height;
  config.consoleLog = true;

  std::error_code ec;
  std::filesystem::create_directories(config.dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "gridiron: cannot create the data dir %s: %s\n", config.dataDir.c_str(),
                 ec.message().c_str());
    return 1;
  }

  engine::Engine eng(config);
  if (!opt.logFile.empty() && !eng.GetLog().OpenFile(opt.logFile)) {
    std::fprintf(stderr, "gridiron: cannot write the log file %s\n", opt.logFile.c_str());
    return 1;
  }
  eng.SetPreferences(std::make_unique<engine::SqlitePreferences>(config.dataDir, eng.GetLog()));

  long long frames = opt.frames;
  if (frames < 0 && opt.matches < 0) frames = opt.headless ? 600 : -1;
  for (long long f = 0; frames < 0 || f < frames; ++f) {
    eng.Step();
    if (eng.QuitRequested()) break;
    if (opt.matches > 0 && eng.Stats().EntryCount("matches") >= static_cast<size_t>(opt.matches)) break;
  }

  if (!opt.report.empty() && !eng.Stats().WriteReport(opt.report))
    std::fprintf(stderr, "gridiron: cannot write the report %s\n", opt.report.c_str());
  eng.Shutdown();
  return 0;
}
