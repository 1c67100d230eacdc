// The contract every preferences store keeps, run against each store.

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/platform/SqlitePreferences.h"

#include "TempDir.h"

namespace {

using engine::Preferences;

// One store to run the contract against. `name` ends up in the test names; `make` opens the store
// on a directory and a log that both outlive it. A store with no use for them may ignore them, as
// the memory one does.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<Preferences>(const std::string& dir, engine::Log& log)> make;
};

class PreferencesContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    log_.SetCapture(true);
    prefs_ = GetParam().make(dir_.Str(), log_);
  }
  // An error logged during a test fails that test, even when every value was right. The store is
  // still open here, so whatever its close logs goes unseen. The [0] is evaluated only on failure,
  // when the list is not empty.
  void TearDown() override {
    EXPECT_TRUE(log_.CapturedTexts(engine::LogType::Error).empty())
        << log_.CapturedTexts(engine::LogType::Error)[0];
  }
  testutil::TempDir dir_;
  engine::Log log_;
  // Declared last so that it is destroyed first: the store closes while its log and its directory
  // still exist.
  std::unique_ptr<Preferences> prefs_;
};

TEST_P(PreferencesContract, MissingKeysReadAsTheDefault) {
  Preferences& p = *prefs_;
  EXPECT_EQ(p.GetInt("Level"), 0);
  EXPECT_EQ(p.GetInt("Level", -1), -1);
  EXPECT_EQ(p.GetString("Name"), "");
  EXPECT_EQ(p.GetString("Name", "Player"), "Player");
  EXPECT_FALSE(p.HasKey("Level"));
}

// Nothing is converted: 120 does not read back as "120", and HasKey answers for the key whatever
// the type of its value.
TEST_P(PreferencesContract, ReadOfTheOtherTypeGivesTheDefault) {
  Preferences& p = *prefs_;
  p.SetInt("Gold", 120);
  p.SetString("Name", "Ann");
  EXPECT_EQ(p.GetString("Gold", "none"), "none");
  EXPECT_EQ(p.GetInt("Name", 7), 7);
  EXPECT_TRUE(p.HasKey("Gold"));

  // A write of the other type replaces the value and its type.
  p.SetString("Gold", "lots");
  EXPECT_EQ(p.GetInt("Gold", -5), -5);
  EXPECT_EQ(p.GetString("Gold"), "lots");
}

TEST_P(PreferencesContract, ValuesRoundTrip) {
  Preferences& p = *prefs_;
  const struct {
    const char* key;
    int value;
  } ints[] = {{"fillSkinID", -1}, {"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"Coins", 31337}};
  // Held as std::string with explicit lengths, so that the bytes after an embedded nul count: the
  // value "a\0b" is 3 bytes long, the key 7.
  const struct {
    std::string key;
    std::string value;
  } strings[] = {
      {"empty", ""},
      {"utf8", "Jos\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8f\x88"},
      {"embedded nul", std::string("a\0b", 3)},
      {"'; DROP TABLE prefs; --", "quote ' and \" both"},
      {std::string("key\0nul", 7), "value"},
  };
  for (const auto& c : ints) p.SetInt(c.key, c.value);
  for (const auto& c : strings) p.SetString(c.key, c.value);
  ASSERT_TRUE(p.Flush());
  // The fallbacks 12345 and "default" match no stored value, so a lost key cannot pass, not even
  // the one holding an empty string.
  for (const auto& c : ints) EXPECT_EQ(p.GetInt(c.key, 12345), c.value) << c.key;
  for (const auto& c : strings) {
    EXPECT_TRUE(p.HasKey(c.key)) << c.key;
    EXPECT_EQ(p.GetString(c.key, "default"), c.value) << c.key;
  }
}

TEST_P(PreferencesContract, DeleteKeyAndDeleteAll) {
  Preferences& p = *prefs_;
  p.SetInt("a", 1);
  p.SetString("b", "two");
  p.SetInt("c", 3);
  p.DeleteKey("a");
  p.DeleteKey("never-set");
  EXPECT_FALSE(p.HasKey("a"));
  EXPECT_EQ(p.GetInt("a", 9), 9);
  EXPECT_TRUE(p.HasKey("b"));

  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("b"));
  EXPECT_FALSE(p.HasKey("c"));
  // A write made after DeleteAll must stand while the cleared keys stay gone, before the flush and
  // after it.
  p.SetInt("d", 4);
  EXPECT_TRUE(p.Flush());
  EXPECT_EQ(p.GetInt("d"), 4);
  EXPECT_FALSE(p.HasKey("c"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferencesContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const std::string&, engine::Log&) -> std::unique_ptr<Preferences> {
                                  return std::make_unique<engine::MemoryPreferences>();
                                }},
                      StoreKind{"Sqlite",
                                [](const std::string& dir, engine::Log& log) -> std::unique_ptr<Preferences> {
                                  return std::make_unique<engine::SqlitePreferences>(dir, log);
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& p) { return std::string(p.param.name); });

}  // namespace
