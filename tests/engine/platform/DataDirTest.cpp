/*
 * Checks how the game's data folder is chosen and then created. The choice is tested through
 * DataDirFrom, which takes both candidate directories as arguments, so the environment need not be
 * changed. Creation is tested with real folders below a temporary directory.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/platform/DataDir.h"

#include "TempDir.h"

namespace engine {
namespace {

// A null pointer stands for an unset variable. A relative XDG path falls back to the home
// directory, and with neither usable the result is an empty string.
TEST(DataDirTest, XdgDataHomeFirstThenTheHomeDirectory) {
  const struct {
    const char* name;
    const char* xdg;
    const char* home;
    const char* want;
  } cases[] = {
      {"xdg set", "/data/me", "/home/me", "/data/me/gridiron-dash"},
      {"xdg with trailing slash", "/data/me/", "/home/me", "/data/me/gridiron-dash"},
      {"xdg relative is ignored", "data", "/home/me", "/home/me/.local/share/gridiron-dash"},
      {"xdg empty is ignored", "", "/home/me", "/home/me/.local/share/gridiron-dash"},
      {"xdg unset", nullptr, "/home/me/", "/home/me/.local/share/gridiron-dash"},
      {"root as xdg", "/", "/home/me", "/gridiron-dash"},
      {"nothing known", nullptr, nullptr, ""},
      {"empty home", nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataDirFrom(c.xdg, c.home), c.want);
  }
}

TEST(DataDirTest, DefaultEndsInTheGamesFolder) {
  std::string dir = DefaultDataDir();
  ASSERT_FALSE(dir.empty()) << "the test user has a home directory";
  EXPECT_TRUE(dir.ends_with("/gridiron-dash")) << dir;
}

}  // namespace
}  // namespace engine

TEST(DataDirTest, PreparedDirIsTheUsersAlone) {
  namespace fs = std::filesystem;
  testutil::TempDir top;
  const fs::path made = top / "a/b/gridiron-dash";
  std::string error;
  ASSERT_TRUE(engine::PrepareDataDir(made.string(), error)) << error;
  // The mask leaves the nine permission bits, which must be exactly 0700 for the folder itself.
  EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
  // One left open to everyone by an earlier version is tightened.
  fs::permissions(made, fs::perms::all);
  ASSERT_TRUE(engine::PrepareDataDir(made.string(), error)) << error;
  EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
  // A file in the way is an error with its reason.
  testutil::WriteFile(top / "file", "x");
  // A regular file cannot have children, so creating "sub" below it must fail.
  EXPECT_FALSE(engine::PrepareDataDir((top / "file" / "sub").string(), error));
  EXPECT_FALSE(error.empty());
}
