// The soak watch: a run fails once one scene load has lasted more than five minutes of unscaled
// game time, and only then; every new load starts the count again.

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

#include "AutoplaySoak.h"

namespace {

struct SoakCase {
  const char* what;
  double frameSeconds;  // fixed frame length
  int frames;
  int loadEvery;  // frames between scene loads; 0: never
  bool fails;
};

class SoakWatchCases : public ::testing::TestWithParam<SoakCase> {};

TEST_P(SoakWatchCases, FailOnlyOnALoadThatNeverEnds) {
  const SoakCase& c = GetParam();
  engine::EngineConfig config;
  config.fixedDt = c.frameSeconds;
  engine::Engine e(config);
  e.GetLog().SetCapture(true);
  e.RegisterScene(0, [](engine::Engine& en) { en.CreateObject("Ground"); });
  auto* watch = e.AddModule(std::make_unique<gridiron::SoakWatch>(e));
  e.LoadScene(0);
  for (int f = 1; f <= c.frames && !e.QuitRequested(); ++f) {
    if (c.loadEvery > 0 && f % c.loadEvery == 0) e.LoadScene(0);
    e.Step();
  }
  EXPECT_EQ(watch->Failed(), c.fails) << watch->Failure();
  EXPECT_EQ(e.QuitRequested(), c.fails) << "a failed soak ends the run";
  if (c.fails) {
    EXPECT_NE(watch->Failure().find("game time"), std::string::npos) << watch->Failure();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SoakWatchCases,
                         ::testing::Values(SoakCase{"one load of 290 s", 0.25, 1160, 0, false},
                                           SoakCase{"one load of 310 s", 0.25, 1240, 0, true},
                                           SoakCase{"loads every 250 s for 2000 s", 0.25, 8000, 1000, false},
                                           SoakCase{"at 60 frames a second past 300 s", 1.0 / 60.0, 18300, 0,
                                                    true}),
                         [](const ::testing::TestParamInfo<SoakCase>& test) {
                           std::string name;
                           for (const char* p = test.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
