/*
 * Holds a run to three time limits from two threads. At the end of a frame the main thread
 * compares its CPU time with the last reading, publishes the frame number and end time through
 * atomics, then checks how long the scene load has lasted. The watchdog thread polls those
 * atomics, so it can report a frame that never reaches that point. The destructor stops and joins
 * the watchdog.
 */
#include "AutoplaySoak.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Format.h"

namespace gridiron {

namespace {

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int64_t Ticks() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

}  // namespace

// The hang clock starts here, so the time up to the end of the first frame counts too. The thread
// starts in the body, once the members it reads are initialised.
SoakWatch::SoakWatch(engine::Engine& engine) : engine_(engine), lastFrameEnd_(Ticks()) {
  watchdog_ = std::thread([this] { WatchForHang(); });
}

SoakWatch::~SoakWatch() {
  {
    // Setting the flag under the mutex keeps the notify from falling between the watchdog's check
    // of the flag and its wait.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  watchdog_.join();
}

void SoakWatch::WatchForHang() {
  using namespace std::chrono;
  const auto limit = duration_cast<steady_clock::duration>(duration<double>(HANG_LIMIT));
  std::unique_lock<std::mutex> lock(mutex_);
  // A timeout returns false and runs the check, about four times a second; a hang is therefore
  // caught at 20 to roughly 20.25 s.
  while (!stop_.wait_for(lock, milliseconds(250), [this] { return stopping_; })) {
    const steady_clock::duration since(Ticks() - lastFrameEnd_.load());
    if (since > limit) {
      std::fprintf(
          stderr, "gridiron: soak: frame %lld has not ended after %lld s of wall time (limit %lld s)\n",
          static_cast<long long>(frame_.load() + 1),
          static_cast<long long>(duration_cast<seconds>(since).count()), static_cast<long long>(HANG_LIMIT));
      std::fflush(stderr);
      // _Exit runs no destructors, which would otherwise have this thread join itself, and need
      // not flush stdio, hence the fflush before it.
      std::_Exit(3);
    }
  }
}

void SoakWatch::Fail(std::string what) {
  // Keeps the first failure only; frames may still end before the quit takes effect.
  if (Failed()) return;
  failure_ = "soak: " + what;
  engine_.GetLog().Error(failure_);
  std::fprintf(stderr, "gridiron: %s\n", failure_.c_str());
  engine_.RequestQuit();
}

void SoakWatch::OnEndFrame() {
  const engine::Time& time = engine_.GetTime();
  const double cpu = ThreadCpuSeconds();
  // The first frame builds the scene and pays for every first lookup: it is not a game frame.
  if (haveLastFrame_ && cpu - lastCpu_ > FRAME_LIMIT)
    Fail(engine::Format("frame {0} took {1} ms of CPU time (limit {2} ms)", time.FrameCount(),
                        static_cast<long long>((cpu - lastCpu_) * 1000.0),
                        static_cast<long long>(FRAME_LIMIT * 1000.0)));
  haveLastFrame_ = true;
  lastCpu_ = cpu;
  frame_.store(time.FrameCount());
  lastFrameEnd_.store(Ticks());

  gameTime_ += time.UnscaledDeltaTime();
  // A new load restarts the count and skips the check for this frame: a load first seen at 1000 s
  // of game time fails once the sum passes 1300 s.
  if (engine_.LoadCount() != load_) {
    load_ = engine_.LoadCount();
    loadStart_ = gameTime_;
  } else if (gameTime_ - loadStart_ > PLAY_LIMIT) {
    Fail(
        engine::Format("scene load {0} has lasted {1} s of game time without ending (limit {2} s), frame {3}",
                       load_, static_cast<long long>(gameTime_ - loadStart_),
                       static_cast<long long>(PLAY_LIMIT), time.FrameCount()));
  }
}

}  // namespace gridiron
