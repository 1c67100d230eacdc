// The audit trail of the SDK stand-ins: one typed JSON object per call or notification.

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "sdk/CallRecorder.h"
#include "sdk/DesktopAppMetrica.h"

#include "SdkTestSupport.h"

namespace {

using sdk::Arg;
using sdk::Json;

engine::EngineConfig WithDataDir(const std::string& dir) {
  engine::EngineConfig c;
  c.dataDir = dir;
  return c;
}

TEST(CallRecorder, WritesOneTypedLinePerCallInOrder) {
  sdktest::TempDir dir;
  engine::Engine eng(WithDataDir(dir.Str()));
  // Three frames of 1/60 s give the time 0.05 and the frame 3 expected in both lines.
  eng.Step(3);
  sdk::CallRecorder rec(eng, "ads/ads.jsonl");
  // The price is a float: widened to double it would print as 4.989999771118164, while the line
  // must say 4.99.
  rec.Call("Load", {Arg("adUnitId", "unit-1"), Arg("count", 2), Arg("price", 4.99f), Arg("muted", true),
                    sdk::EnumArg("position", "BottomCenter")});
  rec.Notification("Loaded",
                   {Arg("parameters", sdk::EventParams{{"ab_group", std::string("")}, {"level", 3}}),
                    Arg("values", sdk::StringParams{{"af_quantity", "1"}})});

  auto lines = sdktest::ReadJsonLines(dir.Path() / "ads/ads.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  // Compares the whole text, so the order of the keys is checked along with the types.
  EXPECT_EQ(lines[0].dump(), R"({"time":0.05,"frame":3,"kind":"call","name":"Load","args":[)"
                             R"({"name":"adUnitId","type":"string","value":"unit-1"},)"
                             R"({"name":"count","type":"int","value":2},)"
                             R"({"name":"price","type":"float","value":4.99},)"
                             R"({"name":"muted","type":"bool","value":true},)"
                             R"({"name":"position","type":"enum","value":"BottomCenter"}]})");
  EXPECT_EQ(
      lines[1].dump(),
      R"({"time":0.05,"frame":3,"kind":"notification","name":"Loaded","args":[)"
      R"({"name":"parameters","type":"map","value":[{"key":"ab_group","type":"string","value":""},)"
      R"({"key":"level","type":"int","value":3}]},)"
      R"({"name":"values","type":"string_map","value":[{"key":"af_quantity","type":"string","value":"1"}]}]})");
}

TEST(CallRecorder, RecordsAreTheUsersAloneAndBadUtf8IsWrittenReplaced) {
  namespace fs = std::filesystem;
  sdktest::TempDir dir;
  engine::Engine eng(WithDataDir(dir.Str()));
  sdk::CallRecorder rec(eng, "ads/ads.jsonl");
  // The byte 0xFF occurs in no valid UTF-8 text; it must come out as U+FFFD, the three bytes EF BF
  // BD.
  rec.Call("Load", {Arg("adUnitId", std::string("unit-\xff"))});
  rec.Call("Show", {Arg("placement", "Victory")});
  auto lines = sdktest::ReadJsonLines(dir.Path() / "ads/ads.jsonl");
  ASSERT_EQ(lines.size(), 2u) << "a bad text must not stop the records";
  EXPECT_EQ(lines[0]["args"][0]["value"], "unit-\xEF\xBF\xBD");
  // Folder 0700 and file 0600: the group and others get no access to either.
  EXPECT_EQ(fs::status(dir.Path() / "ads").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir.Path() / "ads/ads.jsonl").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(CallRecorder, AppendsAcrossRuns) {
  sdktest::TempDir dir;
  for (int run = 0; run < 2; ++run) {
    engine::Engine eng(WithDataDir(dir.Str()));
    sdk::DesktopAppMetrica metrica(eng);
    metrica.ResumeSession();
  }
  auto lines = sdktest::ReadJsonLines(dir.Path() / "analytics/appmetrica.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["name"], "ResumeSession");
}

TEST(CallRecorder, WithoutADataDirWritesNothingButCanKeepLines) {
  sdktest::TempDir dir;
  engine::Engine eng;  // no data dir
  sdk::CallRecorder rec(eng, "ads/ads.jsonl");
  EXPECT_TRUE(rec.FilePath().empty());
  rec.SetKeepInMemory(true);
  rec.Call("A");
  rec.Notification("B");
  EXPECT_EQ(rec.Names(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(rec.Names(sdk::CallRecorder::Kind::Notification), std::vector<std::string>{"B"});
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(CallRecorder, AnUnwritableFileIsLoggedOnce) {
  sdktest::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "ads" /
                                      "ads.jsonl");  // a directory where the file should be
  engine::Engine eng(WithDataDir(dir.Str()));
  eng.GetLog().SetCapture(true);
  sdk::CallRecorder rec(eng, "ads/ads.jsonl");
  rec.Call("A");
  rec.Call("B");
  // Both calls fail to write, yet only one error is logged, so a broken path does not flood the
  // log.
  EXPECT_EQ(eng.GetLog().CapturedTexts(engine::LogType::Error).size(), 1u);
}

TEST(CallRecorder, ConfigurationRecordsOnlyTheEntriesSet) {
  sdk::AppMetricaConfig config;
  config.apiKey = "k";
  config.sessionTimeout = 300;
  // Set to false, not left out: an entry is recorded because it has a value, whatever that value
  // is.
  config.logs = false;
  Json arg = sdk::AppMetricaConfigArg(config);
  EXPECT_EQ(
      arg.dump(),
      R"({"name":"config","type":"AppMetricaConfig","value":[{"name":"apiKey","type":"string","value":"k"},)"
      R"({"name":"sessionTimeout","type":"int","value":300},{"name":"logs","type":"bool","value":false}]})");
}

// The ring keeps the newest lines only, calls and notifications alike, with their arguments.
TEST(CallRecorder, RecentKeepsTheLastLinesWithTheirArguments) {
  engine::Engine eng;
  sdk::CallRecorder rec(eng, "analytics/appmetrica.jsonl");
  // Comes before KeepRecent, so nothing of it is kept.
  rec.Call("Before");
  EXPECT_TRUE(rec.Recent().empty());
  rec.KeepRecent(2);
  rec.Call("ReportEvent", {Arg("message", "LevelStart")});
  rec.Notification("Sent");
  // Third line in a ring of two: it pushes out the LevelStart event.
  rec.Call("ReportEvent", {Arg("message", "LevelFinish")});
  ASSERT_EQ(rec.Recent().size(), 2u);
  EXPECT_EQ(rec.Recent()[0]["name"], "Sent");
  EXPECT_EQ(rec.Recent()[1]["args"][0]["value"], "LevelFinish");
  // Shrinking applies at once and drops the older line, leaving the LevelFinish call.
  rec.KeepRecent(1);
  ASSERT_EQ(rec.Recent().size(), 1u);
  EXPECT_EQ(rec.Recent()[0]["kind"], "call");
}

}  // namespace
