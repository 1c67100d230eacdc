// Cold start of the game to its offscreen screenshot, against the bare program that only opens
// the same kind of context, clears one frame and reads it back (bare_gl_frame). Both are run as
// whole processes, one after the other in turn so that a busy machine slows both alike; the
// figures are medians of wall time to exit and of the CPU time the process used (user + system,
// its driver threads included).
//
// usage: cold_start [--runs N] [--game PATH] [--bare PATH] [-- GAME ARGS...]
// The game is given `--screenshot FILE --data-dir DIR` (a fresh directory each run, as a first
// start on a phone) and then GAME ARGS, `--frames 1` by default: its very first frame, as the
// bare program's. The programs default to the ones built beside this one.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct Sample {
  double wall = 0, cpu = 0;  // seconds
};

bool Run(const std::vector<std::string>& args, Sample& out) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  auto end = std::chrono::steady_clock::now();
  out.wall = std::chrono::duration<double>(end - start).count();
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  out.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code ec;
  fs::path here = fs::read_symlink("/proc/self/exe", ec).parent_path();
  std::string game = (here / ".." / "bin" / "gridiron").lexically_normal().string();
  std::string bare = (here / "bare_gl_frame").string();
  int runs = 15;
  std::vector<std::string> extra;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      extra.assign(argv + i + 1, argv + argc);
      break;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "usage: cold_start [--runs N] [--game PATH] [--bare PATH] [-- GAME ARGS...]\n");
      return 2;
    }
    std::string v = argv[++i];
    if (a == "--runs") {
      runs = std::atoi(v.c_str());
    } else if (a == "--game") {
      game = v;
    } else if (a == "--bare") {
      bare = v;
    } else {
      std::fprintf(stderr, "cold_start: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (extra.empty()) extra = {"--frames", "1"};
  if (runs < 1) {
    std::fprintf(stderr, "cold_start: --runs wants a number >= 1\n");
    return 2;
  }

  fs::path tmp = fs::temp_directory_path() / ("cold_start." + std::to_string(getpid()));
  fs::create_directories(tmp);
  std::vector<double> gameWall, gameCpu, bareWall, bareCpu;
  bool failed = false;
  // One pair first and not counted: it brings the programs and the driver into the page cache,
  // which every later start finds there too (a phone's second start, not its first after boot).
  for (int i = -1; i < runs && !failed; ++i) {
    fs::path data = tmp / ("data" + std::to_string(i + 1));
    fs::remove_all(data, ec);
    std::vector<std::string> g = {game, "--screenshot", (tmp / "shot.png").string(), "--data-dir",
                                  data.string()};
    g.insert(g.end(), extra.begin(), extra.end());
    Sample sg, sb;
    // Alternate which goes first, so neither always runs just after the other's exit.
    bool gameFirst = (i % 2) == 0;
    bool ok = gameFirst ? Run(g, sg) && Run({bare}, sb) : Run({bare}, sb) && Run(g, sg);
    if (!ok) {
      std::fprintf(stderr, "cold_start: a run failed (%s or %s)\n", game.c_str(), bare.c_str());
      failed = true;
      break;
    }
    if (i < 0) continue;
    gameWall.push_back(sg.wall);
    gameCpu.push_back(sg.cpu);
    bareWall.push_back(sb.wall);
    bareCpu.push_back(sb.cpu);
  }
  fs::remove_all(tmp, ec);
  if (failed) return 1;

  double gw = Median(gameWall), gc = Median(gameCpu), bw = Median(bareWall), bc = Median(bareCpu);
  std::printf("cold start, median of %d runs each (seconds)\n", runs);
  std::printf("  %-14s wall %.3f  cpu %.3f\n", "game", gw, gc);
  std::printf("  %-14s wall %.3f  cpu %.3f\n", "bare program", bw, bc);
  std::printf("  ratio          wall %.2fx  cpu %.2fx\n", gw / bw, gc / bc);
  return 0;
}
