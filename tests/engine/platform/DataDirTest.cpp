#include <gtest/gtest.h>

#include "engine/platform/DataDir.h"

namespace engine {
namespace {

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
