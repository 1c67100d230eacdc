// Durability of the desktop store under SIGKILL: a writer process flushes generation after
// generation and reports each completed flush through a pipe; it is killed at a random moment,
// and the store must then open cleanly and hold exactly the last reported generation, or the
// one after it (committed, killed before it could report), never a mix of two.
//
// `--trials N` on the test program's command line (or PREFS_CRASH_TRIALS) sets the number of
// kills (default 1000), PREFS_CRASH_SEED the seed of the kill moments.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "engine/core/Log.h"
#include "engine/platform/SqlitePreferences.h"

#include "CrashTrial.h"
#include "TempDir.h"
#include "TestKnob.h"

extern char** environ;

namespace {

// `--trials N` (or PREFS_CRASH_TRIALS), 1000 by default.
long TrialCount() { return testutil::Knob("--trials", "PREFS_CRASH_TRIALS", 1000); }

// Reads one 4-byte report; false at end of file.
bool ReadReport(int fd, int32_t& generation) {
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&generation);
  while (got < sizeof generation) {
    const ssize_t n = read(fd, bytes + got, sizeof generation - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

struct Writer {
  pid_t pid = -1;
  int reports = -1;  // read end of the report pipe
};

Writer StartWriter(const std::string& dir) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // dup2 clears close-on-exec
  std::string program = PREFS_CRASH_WRITER;
  std::string dirArg = dir;
  std::string fdArg = "3";
  char* argv[] = {program.data(), dirArg.data(), fdArg.data(), nullptr};
  Writer w;
  if (posix_spawn(&w.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) w.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  w.reports = fds[0];
  return w;
}

// Checks that the store holds one whole generation and returns it (0 = nothing stored yet).
// Adds a failure and returns -1 when it holds a mix.
int StoredGeneration(const std::string& dir, engine::Log& log) {
  engine::SqlitePreferences prefs(dir, log);
  const int g = prefs.GetInt(crashtrial::IntKey(0), -1);
  if (g == -1) {
    bool anyKey = prefs.HasKey(crashtrial::STRING_KEY) || prefs.HasKey(crashtrial::ODD_KEY);
    for (int i = 1; i < crashtrial::INT_KEYS; ++i) anyKey = anyKey || prefs.HasKey(crashtrial::IntKey(i));
    if (anyKey) {
      ADD_FAILURE() << "keys present without " << crashtrial::IntKey(0);
      return -1;
    }
    return 0;
  }
  for (int i = 1; i < crashtrial::INT_KEYS; ++i) {
    const int v = prefs.GetInt(crashtrial::IntKey(i), -1);
    if (v != g) {
      ADD_FAILURE() << crashtrial::IntKey(i) << " holds " << v << " beside generation " << g;
      return -1;
    }
  }
  if (prefs.GetString(crashtrial::STRING_KEY) != crashtrial::Text(g)) {
    ADD_FAILURE() << "the text does not belong to generation " << g;
    return -1;
  }
  const bool odd = g % 2 != 0;
  if (prefs.HasKey(crashtrial::ODD_KEY) != odd || (odd && prefs.GetInt(crashtrial::ODD_KEY) != g)) {
    ADD_FAILURE() << "the odd-generation key does not match generation " << g;
    return -1;
  }
  return g;
}

TEST(PreferencesCrash, AKilledWriterLeavesTheLastOrThePreviousFlushedSet) {
  const long trials = TrialCount();
  const auto seed = static_cast<unsigned>(testutil::EnvNumber("PREFS_CRASH_SEED", 20240607));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> confirmationsBeforeKill(0, 4);
  std::uniform_int_distribution<int> extraMicroseconds(0, 3000);

  testutil::TempDir dir;
  const std::string storeDir = dir.Str();
  engine::Log log;
  log.SetCapture(true);

  int stored = 0;           // generation found in the store after the previous kill
  long unreported = 0;      // kills that landed between a commit and its report
  long beforeAnyFlush = 0;  // kills before the writer completed a flush
  for (long trial = 0; trial < trials; ++trial) {
    Writer w = StartWriter(storeDir);
    ASSERT_GT(w.pid, 0) << "cannot start " << PREFS_CRASH_WRITER;

    const int wanted = confirmationsBeforeKill(rng);
    int32_t confirmed = stored;
    int32_t report = 0;
    bool writerEnded = false;
    for (int i = 0; i < wanted && !writerEnded; ++i) {
      if (ReadReport(w.reports, report))
        confirmed = report;
      else
        writerEnded = true;
    }
    if (!writerEnded) std::this_thread::sleep_for(std::chrono::microseconds(extraMicroseconds(rng)));
    kill(w.pid, SIGKILL);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    while (ReadReport(w.reports, report)) confirmed = report;
    close(w.reports);

    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "trial " << trial << ": the writer ended by itself, status " << status;
    if (confirmed == stored) ++beforeAnyFlush;

    log.ClearCaptured();
    const int g = StoredGeneration(storeDir, log);
    ASSERT_TRUE(log.Captured().empty()) << "trial " << trial << ": " << log.Captured()[0].text;
    ASSERT_GE(g, 0) << "trial " << trial << " (seed " << seed << ")";
    ASSERT_TRUE(g == confirmed || g == confirmed + 1)
        << "trial " << trial << " (seed " << seed << "): store holds generation " << g << ", last reported "
        << confirmed;
    if (g == confirmed + 1) ++unreported;
    stored = g;
  }

  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    keptAside = keptAside || e.path().filename().string().find(".corrupt-") != std::string::npos;
  EXPECT_FALSE(keptAside) << "a kill must never leave a store that has to be moved aside";

  std::cout << "[ crash    ] " << trials << " kills, seed " << seed << ", final generation " << stored << ", "
            << unreported << " between commit and report, " << beforeAnyFlush << " before a first report\n";
}

}  // namespace
