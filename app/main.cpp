// gridiron: the game executable.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/audio/Mixer.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/inspect/InspectorHost.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/DesktopUrlOpener.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SqlitePreferences.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/FPSDisplay.h"
#include "game/scene/GameInstall.h"
#include "sdk/AdOverlay.h"
#include "sdk/DesktopSdks.h"
#include "sdk/RatePopupOverlay.h"

#include "Autoplay.h"
#include "AutoplaySoak.h"
#include "BugBundle.h"
#include "CommandLine.h"
#include "GameInspector.h"
#include "Recording.h"

// Where cmake --install puts the asset tree, relative to the prefix.
#ifndef GD_INSTALL_ASSET_DIR
#define GD_INSTALL_ASSET_DIR "share/gridiron-dash/assets"
#endif

namespace {

// Relative to the executable, so that the game runs from any working directory: a build tree has
// bin/ next to assets/, an installed tree bin/ next to share/.
std::string DefaultAssetDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path prefix = exe.parent_path().parent_path();
    for (const char* relative : {"assets", GD_INSTALL_ASSET_DIR}) {
      auto candidate = prefix / relative;
      if (std::filesystem::is_directory(candidate)) return candidate.string();
    }
  }
#ifdef GD_DEFAULT_ASSET_DIR
  return GD_DEFAULT_ASSET_DIR;
#else
  return "assets";
#endif
}

// Presses Back as the given frames begin (frames counted from 1, frozen ones too), so that an
// offscreen run can show what Back opens.
class BackPresses : public engine::EngineModule {
 public:
  BackPresses(engine::Engine& e, std::vector<long long> frames) : engine_(e), frames_(std::move(frames)) {
    PressIfDue();
  }
  void OnEndFrame() override {
    ++ran_;
    PressIfDue();
  }

 private:
  void PressIfDue() {
    for (long long f : frames_)
      if (f == ran_ + 1) engine_.GetInput().PressKey(engine::Key::Escape);
  }
  engine::Engine& engine_;
  std::vector<long long> frames_;
  long long ran_ = 0;
};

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

  // A replay takes its seed, its play options and its screen from the recording.
  gridiron::Recording replay;
  const bool replaying = !opt.replay.empty();
  if (replaying) {
    std::string error;
    if (!gridiron::LoadRecording(opt.replay, replay, error)) {
      std::fprintf(stderr, "gridiron: %s\n", error.c_str());
      return 2;
    }
  }
  const gridiron::RecordedSetup& recorded = replay.setup;

  engine::EngineConfig config;
  const bool offscreen = !opt.screenshot.empty();
  const bool windowed = !opt.headless && !offscreen;
  config.headless = !windowed && !offscreen;
  config.fixedDt = opt.fixedDt > 0 ? opt.fixedDt : 1.0 / 60.0;
  config.seed = opt.seed ? *opt.seed
                         : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  config.dataDir = opt.dataDir.empty() ? engine::DefaultDataDir() : opt.dataDir;
  config.assetDir = DefaultAssetDir();
  config.screenWidth = opt.width;
  config.screenHeight = opt.height;
  config.consoleLog = true;
  // A replay without a data dir of its own leaves the player's alone: its SDK trails go to a
  // fresh directory that is removed afterwards.
  std::string replayDataDir;
  if (replaying) {
    config.seed = recorded.seed;
    if (recorded.fixedDt > 0) config.fixedDt = recorded.fixedDt;
    config.screenWidth = recorded.width;
    config.screenHeight = recorded.height;
    if (opt.dataDir.empty()) {
      std::string tmpl = (std::filesystem::temp_directory_path() / "gridiron-replay-XXXXXX").string();
      if (mkdtemp(tmpl.data())) config.dataDir = replayDataDir = tmpl;
    }
  }

  std::string dataDirError;
  if (!engine::PrepareDataDir(config.dataDir, dataDirError)) {
    std::fprintf(stderr, "gridiron: cannot create the data dir %s: %s\n", config.dataDir.c_str(),
                 dataDirError.c_str());
    return 1;
  }

  // The platform comes first and goes last: the renderer needs its GL context.
  engine::Platform platform;
  int status = 0;
  {
    engine::Engine eng(config);
    if (!opt.logFile.empty() && !eng.GetLog().OpenFile(opt.logFile)) {
      std::fprintf(stderr, "gridiron: cannot write the log file %s\n", opt.logFile.c_str());
      return 1;
    }
    // F9's bug report takes the log's last lines.
    if (windowed) eng.GetLog().KeepRecent(2000);
    eng.GetLog().Info("Assets: " + config.assetDir);
    if (replaying) {
      // The store as the recorded run found it, in memory: a replay saves nothing.
      auto prefs = std::make_unique<engine::MemoryPreferences>();
      for (const auto& entry : recorded.prefs)
        std::visit([&](const auto& v) { prefs->Preload(entry.first, v); }, entry.second);
      eng.SetPreferences(std::move(prefs));
    } else {
      eng.SetPreferences(std::make_unique<engine::SqlitePreferences>(config.dataDir, eng.GetLog()));
    }
    if (windowed) eng.SetUrlOpener(std::make_unique<engine::DesktopUrlOpener>(eng.GetLog()));

    bool drawing = false;
    if (!config.headless) {
      engine::PlatformConfig pc;
      pc.width = config.screenWidth;
      pc.height = config.screenHeight;
      pc.offscreen = offscreen;
      pc.liveInput = !replaying;
      drawing = platform.Open(eng, pc);
      if (!drawing && windowed) {
        std::fprintf(stderr, "gridiron: no window could be opened (see the log); running headless instead\n");
      }
    }
    sdk::DesktopSdkConfig sdkConfig;
    sdkConfig.ads.fillRate = replaying ? recorded.adFill : opt.adFill;
    sdkConfig.ads.loadDelay = replaying ? recorded.adDelay : opt.adDelay;
    sdkConfig.ads.seed = config.seed;
    // Nobody closes an advert in a run without a player: it closes itself when its time is up.
    sdkConfig.ads.autoClose =
        replaying ? recorded.adsAutoClose : config.headless || opt.autoplay || offscreen;
    // On a fixed frame time the run follows its seed, connectivity included.
    sdkConfig.waitForPing = replaying ? recorded.waitForPing : !drawing || offscreen || opt.fixedDt > 0;
    const bool offline = replaying ? recorded.offline : opt.offline;
    // The advert and rate-popup panels take taps, so a replay has them wherever its recording had.
    const bool overlays = replaying ? recorded.overlays : drawing;
    if (replaying) {
      // The platform's drawable size is the window's; the recorded run's screen is what counts.
      eng.GetInput().SetScreenSize(recorded.width, recorded.height);
    }
    // The stand-ins live to the end of the run, past the engine's shutdown.
    sdk::DesktopSdks sdks;
    game::GameInstallOptions install;
    install.drawing = drawing;
    install.integration = true;
    install.makeSdks = [&](engine::Engine& e) {
      sdks = sdk::MakeDesktopSdks(e, sdkConfig);
      if (offline) {
        sdks.reachability->SetOffline(true);
        e.GetLog().Info("Network: --offline, reachability reports no network");
      }
      if (overlays) sdk::AdOverlay::Install(e, sdks.ads);
      if (overlays) sdk::RatePopupOverlay::Install(e, sdks.ratePopup);
      return sdks.Set();
    };
    if (!opt.mute) {
      engine::MixerConfig mixer;
      mixer.silentDevice = !windowed;
      // Nobody hears the silent device, and SDL closes a device only after sleeping two of its
      // buffers (in whole milliseconds, rounded down) to let them drain, while the silent
      // device sleeps one buffer (rounded down too) between buffers: 64 frames make the wait at
      // exit ~2 ms instead of ~21 ms at 512 (or ~4 ms at 128); fewer than 48 would make it 0 but
      // turn the device's sleep into a busy loop. A driver named in the environment (the disk
      // recording) keeps the usual buffer.
      if (mixer.silentDevice && !std::getenv("SDL_AUDIODRIVER")) mixer.bufferFrames = 64;
      // A recording of a run on a fixed frame time lines up with the game's time.
      mixer.followClock = !windowed || opt.fixedDt > 0;
      install.makeAudio = [mixer](engine::Engine& e) -> std::unique_ptr<engine::AudioSink> {
        return std::make_unique<engine::Mixer>(e.GetLog(), e.GetAssets().Root(), mixer);
      };
    }
    game::InstallGame(eng, install);
    if (auto* ui = eng.Module<engine::UiSystem>())
      ui->SetSafeArea(static_cast<float>(opt.safeTop), static_cast<float>(opt.safeBottom));
    game::FPSDisplay::forcedOn = opt.fps;
    engine::Renderer* renderer = eng.Module<engine::Renderer>();
    if (opt.overdraw && renderer) renderer->SetOverdrawView(true);
    if (opt.autoplay) eng.AddModule(std::make_unique<gridiron::AutoplayBot>(eng, config.seed, opt.takeBall));
    gridiron::SoakWatch* soak =
        opt.soak ? eng.AddModule(std::make_unique<gridiron::SoakWatch>(eng)) : nullptr;
    if (!opt.pressBackAt.empty()) eng.AddModule(std::make_unique<BackPresses>(eng, opt.pressBackAt));

    // What the frames are given: a recording of a run in real time keeps each frame's length.
    const double runFixedDt = !drawing          ? config.fixedDt
                              : opt.fixedDt > 0 ? opt.fixedDt
                                                : (offscreen ? 1.0 / 60.0 : 0.0);
    gridiron::InputRecorder* recorder = nullptr;
    // A window always records, into memory, so that a bug report has the run so far.
    if (!replaying && (!opt.record.empty() || windowed)) {
      gridiron::RecordedSetup setup;
      setup.seed = config.seed;
      setup.fixedDt = runFixedDt;
      setup.adFill = sdkConfig.ads.fillRate;
      setup.adDelay = sdkConfig.ads.loadDelay;
      setup.offline = offline;
      setup.overlays = overlays;
      setup.adsAutoClose = sdkConfig.ads.autoClose;
      setup.waitForPing = sdkConfig.waitForPing;
      recorder = eng.AddModule(std::make_unique<gridiron::InputRecorder>(eng, setup));
      if (!opt.record.empty() && !recorder->WriteTo(opt.record)) {
        std::fprintf(stderr, "gridiron: cannot write the recording %s\n", opt.record.c_str());
        return 1;
      }
    }
    gridiron::InputReplayer* replayer = nullptr;
    if (replaying) {
      eng.AddModule(std::make_unique<gridiron::AutoplayBot>(eng, config.seed))->WatchOnly();
      replayer = eng.AddModule(std::make_unique<gridiron::InputReplayer>(eng, replay));
      replayer->Start();
      eng.GetLog().Info("Replay: " + opt.replay + ", " + std::to_string(replay.endFrame) + " frames, seed " +
                        std::to_string(recorded.seed));
    }

    engine::InspectorHost* inspector = nullptr;
    if (drawing) {
      // Last of the modules: it draws over everything the frame drew.
      inspector = eng.AddModule(std::make_unique<engine::InspectorHost>(eng));
      gridiron::AddGameInspector(*inspector, eng, sdks);
      if (!opt.inspectTab.empty() && !inspector->SelectPanel(opt.inspectTab))
        eng.GetLog().Warning("Inspector: no tab \"" + opt.inspectTab + "\"; showing the first");
      inspector->SetOpen(opt.inspect);
      platform.SetEventFilter([inspector](const void* event) { return inspector->HandleEvent(event); });
    }
    if (drawing && windowed) {
      platform.SetFunctionKeyHandler([&](int key) {
        if (key == 1) inspector->Toggle();
        if (key != 9 || !recorder) return;
        // The next frame is drawn without the player's name, captured, and put back.
        auto showName = std::make_shared<std::function<void()>>(gridiron::HideNameOnScreen(eng));
        platform.CaptureNextFrame([&, showName] {
          (*showName)();
          std::string dir = gridiron::WriteBugBundle(eng, recorder->Snapshot(), [&](const std::string& path) {
            return platform.SaveScreenshot(path);
          });
          if (!dir.empty()) std::printf("gridiron: bug report in %s\n", dir.c_str());
        });
      });
    }

    long long frames = opt.frames;
    if (frames < 0 && opt.matches < 0 && !windowed) frames = offscreen ? 90 : 600;
    if (replaying) frames = replay.endFrame;
    auto done = [&] {
      return eng.QuitRequested() || (replayer && replayer->Done()) ||
             (opt.matches > 0 && eng.Stats().EntryCount("matches") >= static_cast<size_t>(opt.matches));
    };
    if (drawing) {
      engine::RunOptions run;
      run.frames = frames;
      run.fixedDt = runFixedDt;
      if (replayer) platform.SetFrameLengths([replayer](int64_t f) { return replayer->FrameDt(f); });
      run.captureLastFrame = offscreen;
      // The same stop condition as a headless run: --matches ends a windowed or offscreen one too,
      // and an offscreen run's picture is the frame the last match ended on.
      long long ran = platform.Run(eng, run, done);
      if (renderer && renderer->OverdrawView())
        std::printf("gridiron: overdraw %.2f fragments per pixel in the last frame, %.2f over the run\n",
                    renderer->LastFrameStats().overdraw, renderer->OverdrawRunMean());
      if (offscreen) {
        if (platform.SaveScreenshot(opt.screenshot))
          std::printf("gridiron: wrote %s (%dx%d) after %lld frames\n", opt.screenshot.c_str(),
                      platform.FrameWidth(), platform.FrameHeight(), ran);
        else
          status = 1;
      }
    } else {
      for (long long f = 0; frames < 0 || f < frames; ++f) {
        if (replayer)
          eng.Frame(replayer->FrameDt(eng.GetTime().FrameCount() + 1));
        else
          eng.Step();
        if (done()) break;
      }
    }
    if (recorder) recorder->Finish();
    if (replayer) {
      if (replayer->DivergedAt() > 0) {
        std::fprintf(stderr, "gridiron: the replay diverged from %s at frame %lld\n", opt.replay.c_str(),
                     static_cast<long long>(replayer->DivergedAt()));
        status = 3;
      } else if (eng.GetTime().FrameCount() < replay.endFrame) {
        std::fprintf(stderr, "gridiron: the replay stopped at frame %lld of %lld\n",
                     static_cast<long long>(eng.GetTime().FrameCount()),
                     static_cast<long long>(replay.endFrame));
        status = 3;
      } else {
        eng.GetLog().Info("Replay: all " + std::to_string(replay.checkpoints.size()) +
                          " checkpoints matched over " + std::to_string(replay.endFrame) + " frames");
      }
    }

    if (soak && soak->Failed()) status = 3;
    // Nothing here may skip the shutdown below: it makes the store's last flush.
    if (!opt.report.empty()) {
      bool written = false;
      try {
        written = eng.Stats().WriteReport(opt.report);
      } catch (const std::exception& e) {
        eng.GetLog().Error(std::string("Report: writing it failed: ") + e.what());
      }
      if (!written) std::fprintf(stderr, "gridiron: cannot write the report %s\n", opt.report.c_str());
    }
    eng.Shutdown();
  }
  platform.LeaveToExit();
  if (!replayDataDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(replayDataDir, ec);
  }
  return status;
}
