#pragma once

// How big a seeded test runs: `--FLAG N` or `--FLAG=N` among the test program's arguments (which
// the test framework leaves alone), else the environment variable, else the default. Only a
// positive whole number counts; anything else falls through to the next source.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testutil {

inline long PositiveNumber(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  return (end && *end == '\0' && n > 0) ? n : 0;
}

// A positive whole number from the environment, or the fallback.
inline long EnvNumber(const char* env, long fallback) {
  const char* v = std::getenv(env);
  const long n = v ? PositiveNumber(v) : 0;
  return n > 0 ? n : fallback;
}

// flag is written with its dashes: "--trials".
inline long Knob(const std::string& flag, const char* env, long fallback) {
  const std::vector<std::string> args = ::testing::internal::GetArgvs();
  for (size_t i = 0; i < args.size(); ++i) {
    long n = 0;
    if (args[i] == flag && i + 1 < args.size())
      n = PositiveNumber(args[i + 1]);
    else if (args[i].rfind(flag + "=", 0) == 0)
      n = PositiveNumber(args[i].substr(flag.size() + 1));
    if (n > 0) return n;
  }
  return EnvNumber(env, fallback);
}

}  // namespace testutil
