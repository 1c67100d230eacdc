// The device id: made once, kept in the data dir, replaced when the file is damaged.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/DeviceId.h"

#include "SdkTestSupport.h"

namespace {

// Checks that a device id is created on first use, read back from the data dir afterwards and
// accepted only in one strict form. The tests call LoadOrCreate on temporary directories, often
// twice, and compare the ids or look at the file. The file carries the id from one call to the
// next, and the log shows whether a damaged one was reported.
TEST(DeviceId, IsMadeOnceAndKept) {
  sdktest::TempDir dir;
  engine::Log log;
  std::string first = sdk::DeviceId::LoadOrCreate(dir.Str(), log);
  EXPECT_TRUE(sdk::DeviceId::IsValid(first));
  EXPECT_EQ(sdk::DeviceId::LoadOrCreate(dir.Str(), log), first);
  sdktest::TempDir other;
  EXPECT_NE(sdk::DeviceId::LoadOrCreate(other.Str(), log), first);
}

TEST(DeviceId, TheFileIsTheUsersAlone) {
  namespace fs = std::filesystem;
  const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
  sdktest::TempDir dir;
  engine::Log log;
  sdk::DeviceId::LoadOrCreate(dir.Str(), log);
  const fs::path file = dir.Path() / "device_id";
  ASSERT_TRUE(fs::exists(file));
  // Masking with perms::all leaves the set-id and sticky bits out of the comparison.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, owner);
  fs::permissions(file, fs::perms::all);  // as an older version left it
  // Loading an existing id must also narrow the permissions, not just creating one.
  sdk::DeviceId::LoadOrCreate(dir.Str(), log);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, owner);
}

TEST(DeviceId, ADamagedFileIsReplacedWithOneLogLine) {
  sdktest::TempDir dir;
  engine::Log log;
  log.SetCapture(true);
  std::ofstream(dir.Path() / sdk::DeviceId::FILE_NAME) << "not-an-id\n";
  std::string id = sdk::DeviceId::LoadOrCreate(dir.Str(), log);
  EXPECT_TRUE(sdk::DeviceId::IsValid(id));
  // Stops the test if nothing was logged, since the next line reads element 0.
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_NE(log.Captured()[0].text.find("device_id"), std::string::npos);
  EXPECT_EQ(sdk::DeviceId::LoadOrCreate(dir.Str(), log), id) << "the new one is kept";
}

TEST(DeviceId, WithoutADataDirEachRunGetsItsOwn) {
  engine::Log log;
  // Nothing is kept between the two calls, so each makes a new id.
  EXPECT_NE(sdk::DeviceId::LoadOrCreate("", log), sdk::DeviceId::LoadOrCreate("", log));
}

struct IdCase {
  const char* text;
  bool valid;
};

class DeviceIdText : public ::testing::TestWithParam<IdCase> {};

TEST_P(DeviceIdText, IsThirtyTwoLowerCaseHexDigits) {
  EXPECT_EQ(sdk::DeviceId::IsValid(GetParam().text), GetParam().valid);
}

// After the good id come capitals, 31 digits, 33 digits, a final g, which is no hex digit, and no
// text at all.
INSTANTIATE_TEST_SUITE_P(Sdk, DeviceIdText,
                         ::testing::Values(IdCase{"0123456789abcdef0123456789abcdef", true},
                                           IdCase{"0123456789ABCDEF0123456789abcdef", false},
                                           IdCase{"0123456789abcdef0123456789abcde", false},
                                           IdCase{"0123456789abcdef0123456789abcdefa", false},
                                           IdCase{"0123456789abcdef0123456789abcdeg", false},
                                           IdCase{"", false}));

}  // namespace
