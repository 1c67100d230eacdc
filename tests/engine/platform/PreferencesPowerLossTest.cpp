// Durability of the desktop store under a power cut: the store runs on a VFS that loses every
// write after a file's last sync when the power goes (and in some trials tears the last write in
// half). Trial after trial, generations of values are flushed until the cut comes at a random
// write or sync; after the "reboot" the store must open cleanly and hold exactly the last
// generation whose flush returned, or the one being flushed at the cut, never a mix.
//
// `--trials N` on the test program's command line (or POWER_LOSS_TRIALS) sets the number of
// cuts (default 1000), POWER_LOSS_SEED the seed.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/SqlitePreferences.h"

#include "CrashTrial.h"
#include "PowerLossVfs.h"
#include "TempDir.h"
#include "TestKnob.h"

namespace {

long TrialCount() { return testutil::Knob("--trials", "POWER_LOSS_TRIALS", 1000); }

// The same generations as the kill test's writer.
void WriteGeneration(engine::Preferences& prefs, int g) {
  for (int i = 0; i < crashtrial::INT_KEYS; ++i) prefs.SetInt(crashtrial::IntKey(i), g);
  prefs.SetString(crashtrial::STRING_KEY, crashtrial::Text(g));
  if (g % 2 != 0)
    prefs.SetInt(crashtrial::ODD_KEY, g);
  else
    prefs.DeleteKey(crashtrial::ODD_KEY);
}

// The generation the store holds (0: none yet), or -1 with the reason when it holds a mix.
int HeldGeneration(const engine::Preferences& prefs, std::string& why) {
  const int g = prefs.GetInt(crashtrial::IntKey(0), -1);
  if (g == -1) {
    bool anyKey = prefs.HasKey(crashtrial::STRING_KEY) || prefs.HasKey(crashtrial::ODD_KEY);
    for (int i = 1; i < crashtrial::INT_KEYS; ++i) anyKey = anyKey || prefs.HasKey(crashtrial::IntKey(i));
    if (anyKey) why = "keys present without " + crashtrial::IntKey(0);
    return anyKey ? -1 : 0;
  }
  for (int i = 1; i < crashtrial::INT_KEYS; ++i) {
    if (prefs.GetInt(crashtrial::IntKey(i), -1) != g) {
      why = crashtrial::IntKey(i) + " does not belong to generation " + std::to_string(g);
      return -1;
    }
  }
  if (prefs.GetString(crashtrial::STRING_KEY) != crashtrial::Text(g)) {
    why = "the text does not belong to generation " + std::to_string(g);
    return -1;
  }
  const bool odd = g % 2 != 0;
  if (prefs.HasKey(crashtrial::ODD_KEY) != odd || (odd && prefs.GetInt(crashtrial::ODD_KEY) != g)) {
    why = "the odd-generation key does not match generation " + std::to_string(g);
    return -1;
  }
  return g;
}

TEST(PreferencesPowerLoss, ACutLeavesTheLastOrThePreviousFlushedSet) {
  const long trials = TrialCount();
  const auto seed = static_cast<unsigned>(testutil::EnvNumber("POWER_LOSS_SEED", 20261224));
  std::mt19937 rng(seed);
  static powerloss::PowerLossVfs vfs("gd-power-loss");
  vfs.Wipe();

  testutil::TempDir dir;  // the store's path; its files live in the VFS
  engine::Log log;
  log.SetCapture(true);

  const auto start = std::chrono::steady_clock::now();
  int stored = 0;
  long unreadable = 0, mixed = 0, wrong = 0, torn = 0, inFlush = 0, afterAll = 0;
  for (long trial = 0; trial < trials; ++trial) {
    // Now and then a new device, so that creating the store gets its share of cuts too.
    if (trial % 25 == 0) {
      vfs.Wipe();
      stored = 0;
    }
    const int generations = std::uniform_int_distribution<int>(1, 6)(rng);
    const bool tear = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
    vfs.ArmCut(std::uniform_int_distribution<int64_t>(0, 7 * generations + 8)(rng));

    int confirmed = stored;  // the last generation whose flush returned true
    int inFlight = -1;       // the generation being flushed when the power went
    {
      engine::SqlitePreferences prefs(dir.Str(), log, vfs.Name());
      for (int g = stored + 1; g <= stored + generations && !vfs.CutHappened(); ++g) {
        WriteGeneration(prefs, g);
        const bool flushed = prefs.Flush();
        if (vfs.CutHappened()) {
          inFlight = g;
          break;
        }
        ASSERT_TRUE(flushed) << "trial " << trial << ": a flush failed with the power on";
        confirmed = g;
      }
    }  // the close may still write (its checkpoint), and may meet the cut too
    if (vfs.CutHappened())
      ++(inFlight > 0 ? inFlush : afterAll);
    else
      ++afterAll;
    vfs.Disarm();
    vfs.Reboot(tear);
    torn += tear ? 1 : 0;

    log.ClearCaptured();
    engine::SqlitePreferences prefs(dir.Str(), log, vfs.Name());
    std::string why;
    const int g = HeldGeneration(prefs, why);
    if (!prefs.IsPersistent() || !log.Captured().empty()) {
      if (++unreadable <= 3)
        ADD_FAILURE() << "trial " << trial << " (seed " << seed << "): the store did not open cleanly: "
                      << (log.Captured().empty() ? std::string("not persistent") : log.Captured()[0].text);
      vfs.Wipe();
      stored = 0;
      continue;
    }
    if (g < 0) {
      if (++mixed <= 3) ADD_FAILURE() << "trial " << trial << " (seed " << seed << "): " << why;
      vfs.Wipe();
      stored = 0;
      continue;
    }
    if (g != confirmed && g != inFlight) {
      if (++wrong <= 3)
        ADD_FAILURE() << "trial " << trial << " (seed " << seed << "): the store holds generation " << g
                      << ", the last flushed was " << confirmed << ", the one in flight " << inFlight;
    }
    stored = g;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(unreadable, 0);
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(wrong, 0);
  // The cut points must reach into the flushes, or the trials prove little.
  EXPECT_GT(inFlush, trials / 4);
  std::cout << "[ power    ] " << trials << " cuts, seed " << seed << ": " << inFlush << " inside a flush, "
            << afterAll << " after the last one, " << torn << " with a torn last write; " << unreadable
            << " unreadable, " << mixed << " mixed, " << wrong << " wrong generation; " << seconds << " s\n";
}

}  // namespace
