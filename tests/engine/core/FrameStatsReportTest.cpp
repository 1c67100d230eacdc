// The run report: written whatever text the game put into it, and with the process's own peak
// memory.

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "engine/core/FrameStats.h"

#include "TempDir.h"

namespace {

using nlohmann::json;

constexpr const char* REPORT_ENV = "GD_FRAME_STATS_REPORT";

json ReadReport(const std::filesystem::path& file) { return json::parse(testutil::ReadFile(file)); }

TEST(FrameStatsReport, TextThatIsNotUtf8IsWrittenWithReplacementsInsteadOfThrowing) {
  struct Case {
    std::string opponent;
    std::string written;
  } cases[] = {
      {std::string("日本語日本語").substr(0, 8), "日本\xEF\xBF\xBD"},  // a name cut at eight bytes
      {"\xff"
       "Bob",
       "\xEF\xBF\xBD"
       "Bob"},
      {"Zoë", "Zoë"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    engine::FrameStats stats;
    stats.AddEntry("matches", {{"opponent", c.opponent}, {"result", "win"}});
    testutil::TempDir dir;
    ASSERT_TRUE(stats.WriteReport((dir / "r.json").string()));
    const json r = ReadReport(dir / "r.json");
    ASSERT_EQ(r["matches"].size(), 1u);
    EXPECT_EQ(r["matches"][0]["opponent"], c.written);
    EXPECT_EQ(r["matches"][0]["result"], "win");
  }
}

long long VmHwmKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  return -1;
}

// Run twice: as a test of its own (the report agrees with this process's high-water mark), and
// by the next test in a process that a big one turned into itself by exec, where it writes the
// report for that test to read.
TEST(FrameStatsReport, PeakMemoryIsThisProcesssOwn) {
  engine::FrameStats stats;
  const long long peak = stats.Report()["peak_rss_kb"].get<long long>();
  const long long hwm = VmHwmKb();
  ASSERT_GT(hwm, 0);
  EXPECT_GE(peak, hwm * 9 / 10);
  EXPECT_LE(peak, hwm * 11 / 10 + 1024);
  if (const char* out = std::getenv(REPORT_ENV)) {
    ASSERT_TRUE(stats.WriteReport(out));
  }
}

TEST(FrameStatsReport, PeakMemoryLeavesOutTheProcessThatStartedTheGame) {
  // A launcher that grew to 256 MB and then started the game in its place, as a script or a
  // build tool does: what the launcher used is not the game's.
  testutil::TempDir dir;
  const std::string report = (dir / "r.json").string();
  constexpr size_t LAUNCHER_BYTES = 256u << 20;
  const pid_t pid = fork();
  if (pid == 0) {
    // Written through a volatile pointer: the compiler may not leave the pages untouched.
    volatile char* big = static_cast<volatile char*>(std::malloc(LAUNCHER_BYTES));
    if (!big) _exit(126);
    for (size_t i = 0; i < LAUNCHER_BYTES; i += 4096) big[i] = 1;
    setenv(REPORT_ENV, report.c_str(), 1);
    char filter[] = "--gtest_filter=FrameStatsReport.PeakMemoryIsThisProcesssOwn";
    char self[] = GD_CORE_TESTS_PATH;
    char* argv[] = {self, filter, nullptr};
    execv(self, argv);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const long long peak = ReadReport(report)["peak_rss_kb"].get<long long>();
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, static_cast<long long>(LAUNCHER_BYTES / 1024 / 2)) << "the launcher's memory was counted";
}

}  // namespace
