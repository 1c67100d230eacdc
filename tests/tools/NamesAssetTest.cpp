// The opponent names as the game reads them: the text of names.txt split on "\n", one name per
// part, shown as its first 8 characters when longer.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::filesystem::path NAMES_FILE = std::filesystem::path(GD_DEFAULT_ASSET_DIR) / "names.txt";
constexpr size_t SHOWN_LENGTH = 8;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's split: every "\n" separates, so a trailing one or a blank line gives an empty name.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    parts.push_back(text.substr(start, nl - start));
  parts.push_back(text.substr(start));
  return parts;
}

struct NamesAsset : ::testing::Test {
  std::string text = ReadAll(NAMES_FILE);
  std::vector<std::string> names = Split(text);
};

TEST_F(NamesAsset, SplitsIntoAtLeast120NamesWithNoEmptyOne) {
  ASSERT_FALSE(text.empty()) << NAMES_FILE << " is missing or empty";
  // A "\r" would stay at the end of each name and count towards its length.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.back(), '\n') << "a final newline makes an empty last name";
  EXPECT_GE(names.size(), 120u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_FALSE(names[i].empty()) << "line " << i + 1;
}

// The labels draw printable ASCII only; edge spaces would show up as a shifted name.
TEST_F(NamesAsset, NamesAreDistinctTrimmedPrintableAscii) {
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));
    EXPECT_NE(name.front(), ' ');
    EXPECT_NE(name.back(), ' ');
    EXPECT_TRUE(seen.insert(name).second) << "twice in the list";
  }
}

TEST_F(NamesAsset, SomeNamesAreShortenedForDisplayAndSomeStayWhole) {
  const auto longer =
      std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.size() > SHOWN_LENGTH; });
  const auto whole = std::count_if(names.begin(), names.end(), [](const std::string& n) {
    return !n.empty() && n.size() <= SHOWN_LENGTH;
  });
  EXPECT_GT(longer, 0);
  EXPECT_GT(whole, 0);
}

// The label shows only the cut, so the cut must read as a name: whole words, the last one not
// clipped ("Salt Fla"), and not a stray short word before it either.
TEST_F(NamesAsset, EveryNameReadsAsWholeWordsWhenCut) {
  for (const std::string& name : names) {
    if (name.size() <= SHOWN_LENGTH) continue;
    SCOPED_TRACE(name);
    const std::string shown = name.substr(0, SHOWN_LENGTH);
    EXPECT_EQ(name[SHOWN_LENGTH], ' ') << "cut mid-word: \"" << shown << "\"";
    EXPECT_NE(shown.back(), ' ') << "the cut ends in a space";
    const size_t lastSpace = shown.rfind(' ');
    if (lastSpace != std::string::npos) {
      EXPECT_GE(shown.size() - lastSpace - 1, 3u) << "the shown name ends in a scrap of a word";
    }
  }
}

// Two opponents must not look the same on the pre-play screen.
TEST_F(NamesAsset, ShownNamesAreDistinct) {
  std::set<std::string> seen;
  for (const std::string& name : names)
    EXPECT_TRUE(seen.insert(name.substr(0, SHOWN_LENGTH)).second) << name << " shows like another name";
}

}  // namespace
