// Child of the crash test: `prefs_crash_writer <store dir> <report fd>`.
// Opens the store, then writes and flushes generation after generation, each one greater than
// the one it found, and after each flush that returned true writes the generation (4 bytes) to
// the report descriptor. It runs until it is killed; a closed report pipe ends it too.

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SqlitePreferences.h"

#include "CrashTrial.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <store dir> <report fd>\n", argv[0]);
    return 2;
  }
  const int fd = std::atoi(argv[2]);
  engine::Log log;
  log.SetConsole(true);
  engine::SqlitePreferences prefs(argv[1], log);
  if (!prefs.IsPersistent()) return 3;

  int generation = prefs.GetInt(crashtrial::IntKey(0));
  for (;;) {
    ++generation;
    for (int i = 0; i < crashtrial::INT_KEYS; ++i) prefs.SetInt(crashtrial::IntKey(i), generation);
    prefs.SetString(crashtrial::STRING_KEY, crashtrial::Text(generation));
    if (generation % 2 != 0)
      prefs.SetInt(crashtrial::ODD_KEY, generation);
    else
      prefs.DeleteKey(crashtrial::ODD_KEY);
    if (!prefs.Flush()) return 4;
    const auto report = static_cast<int32_t>(generation);
    ssize_t n;
    while ((n = write(fd, &report, sizeof report)) < 0 && errno == EINTR) {
    }
    if (n != static_cast<ssize_t>(sizeof report)) return 5;
  }
}
