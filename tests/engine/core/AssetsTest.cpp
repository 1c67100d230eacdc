/*
 * Exercises engine::Assets against a temporary folder on disk and against assets added in memory.
 * The fixture writes a small tree of texts, JSON records and PNGs. The tests then look assets up
 * by a path relative to that root, without its extension, and check both the pointer returned and
 * the lines captured in the log. Pointer equality carries much of the meaning: repeated lookups
 * and later additions must hand back the same object. Two tests do without the fixture: one uses
 * assets added in memory alone, the other passes raw bytes straight to the sprite decoder.
 */
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include "TempDir.h"

namespace {

using engine::LogType;

// 2×2 RGBA pixels whose bytes tell where they came from.
std::vector<uint8_t> Pixels(uint8_t tag) {
  // Four pixels of four bytes each, counting up from the tag: Pixels(10) holds 10 to 25 and
  // Pixels(20) holds 20 to 35, so a mixed-up sprite shows at the first byte.
  std::vector<uint8_t> px(2 * 2 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(tag + i);
  return px;
}

// ASSERT_NE needs a void function and leaves only this helper when it fails; the caller carries
// on.
void WritePng(const std::filesystem::path& file, uint8_t tag) {
  // The PNG writer opens the file but does not create missing folders, so they have to exist
  // first.
  std::filesystem::create_directories(file.parent_path());
  const auto px = Pixels(tag);
  ASSERT_NE(stbi_write_png(file.string().c_str(), 2, 2, 4, px.data(), 2 * 4), 0) << file;
}

// GoogleTest builds a new fixture object for each test, so no test sees the files, captured lines
// or remembered lookups of another.
class AssetsTest : public ::testing::Test {
 protected:
  // The asset store is built before the files below are written, so the lookups have to find files
  // that appeared after its construction.
  AssetsTest() : assets_(root_.Str(), log_) {
    log_.SetCapture(true);
    // Mixed line endings, a blank line and no newline at the end: a lookup that split or
    // normalised lines would change this text.
    testutil::WriteFile(root_ / "names.txt", "Ann\nBob\r\n\nCid");
    testutil::WriteFile(root_ / "IntegrationSettings.json", R"({"appKey": "k-1", "ads": {"enabled": true}})");
    testutil::WriteFile(root_ / "broken.json", R"({"appKey": )");
    WritePng(root_ / "Flags/32/Germany.png", 10);
    WritePng(root_ / "Flags/32/France.png", 20);
    WritePng(root_ / "Flags/32/Sub/Italy.png", 30);
    // Found under a sprite's name but not decodable, which separates a decoding failure from a
    // missing file.
    testutil::WriteFile(root_ / "Flags/32/broken.png", "not a png at all");
    testutil::WriteFile(root_ / "Flags/32/readme.txt", "flags of the teams");
    testutil::WriteFile(root_ / "Flags/32/.hidden.png", "ignored");
    WritePng(root_ / "Flags/64/Spain.png", 40);
    // A directory with a text file's extension: that the path exists is not enough for a text
    // lookup to succeed.
    std::filesystem::create_directories(root_ / "folder.txt");
  }

  std::vector<std::string> Errors() const { return log_.CapturedTexts(LogType::Error); }

  // The order of these members matters: assets_ is constructed from root_ and log_, so it has to
  // come after both, and it is destroyed before them.
  testutil::TempDir root_;
  engine::Log log_;
  engine::Assets assets_;
};

TEST_F(AssetsTest, TextIsTheWholeFileVerbatim) {
  const engine::TextAsset* names = assets_.Text("names");
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->text, "Ann\nBob\r\n\nCid");
  EXPECT_EQ(names->path, "names");
  EXPECT_EQ(assets_.Text("names"), names) << "the same object every time";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AssetsTest, JsonRecord) {
  const nlohmann::json* settings = assets_.Json("IntegrationSettings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->at("appKey"), "k-1");
  EXPECT_EQ(settings->at("ads").at("enabled"), true);
  // The second lookup returns the value parsed by the first one, not a new parse.
  EXPECT_EQ(assets_.Json("IntegrationSettings"), settings);
}

TEST_F(AssetsTest, SpriteHasItsPixels) {
  const engine::Sprite* de = assets_.GetSprite("Flags/32/Germany");
  ASSERT_NE(de, nullptr);
  EXPECT_EQ(de->path, "Flags/32/Germany");
  EXPECT_EQ(de->width, 2);
  EXPECT_EQ(de->height, 2);
  EXPECT_EQ(de->rgba, Pixels(10));
  // A lookup fills in the size and the pixels; the texture id is still 0 afterwards.
  EXPECT_EQ(de->textureId, 0u);
  EXPECT_EQ(assets_.GetSprite("Flags/32/Germany"), de);
}

// Each bad lookup: nullptr, one error line naming the file and the problem, also when asked twice.
TEST_F(AssetsTest, MissingAndMalformedFilesGiveOneLineEach) {
  // The lambdas return const void* so that texts, sprites and JSON values, which have different
  // pointer types, fit into one table.
  const struct {
    const char* what;
    std::function<const void*()> lookUp;
    std::string fileName;
    const char* problem;
  } cases[] = {
      {"missing text", [&] { return assets_.Text("nowhere"); }, "nowhere.txt", "missing"},
      {"missing sprite", [&] { return assets_.GetSprite("Flags/32/Atlantis"); }, "Atlantis.png", "missing"},
      {"missing json", [&] { return assets_.Json("Settings2"); }, "Settings2.json", "missing"},
      {"malformed json", [&] { return assets_.Json("broken"); }, "broken.json", "malformed JSON"},
      {"undecodable png", [&] { return assets_.GetSprite("Flags/32/broken"); }, "broken.png",
       "cannot decode"},
      {"text that is a directory", [&] { return assets_.Text("folder"); }, "folder.txt", "directory"},
      {"path leaving the root", [&] { return assets_.Text("../names"); }, "../names", "invalid asset path"},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that the count below belongs to this lookup alone.
    log_.ClearCaptured();
    EXPECT_EQ(c.lookUp(), nullptr) << c.what;
    // The failure has to be remembered: the second call returns nullptr again but must not add a
    // second line.
    EXPECT_EQ(c.lookUp(), nullptr) << c.what;
    const auto errors = Errors();
    // An ASSERT, because errors[0] is read next and does not exist if nothing was logged.
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_NE(errors[0].find(c.fileName), std::string::npos) << c.what << ": " << errors[0];
    EXPECT_NE(errors[0].find(c.problem), std::string::npos) << c.what << ": " << errors[0];
  }
}

TEST_F(AssetsTest, SpritesUnderAFolderInPathOrderWithEmptyEntries) {
  // This sprite has no file, so the folder listing has to merge assets from memory with those on
  // disk.
  assets_.AddSprite("Flags/32/Austria", 1, 1, {1, 2, 3, 4});
  log_.ClearCaptured();
  const auto sprites = assets_.SpritesUnder("Flags/32");

  // Austria (memory), France, Germany, Sub/Italy, broken (not decodable), readme (a text);
  // .hidden.png is not an asset and Flags/64 is another folder.
  ASSERT_EQ(sprites.size(), 6u);
  // Paths sort by byte value, where capitals come before small letters. That is why Sub/Italy
  // precedes broken, which leaves the two empty entries at the end.
  const char* expected[] = {"Flags/32/Austria", "Flags/32/France", "Flags/32/Germany", "Flags/32/Sub/Italy"};
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_NE(sprites[i], nullptr) << i;
    EXPECT_EQ(sprites[i]->path, expected[i]);
    EXPECT_EQ(sprites[i], assets_.GetSprite(expected[i])) << "identity with the single lookup";
  }
  EXPECT_EQ(sprites[4], nullptr) << "an undecodable sprite is an empty entry";
  EXPECT_EQ(sprites[5], nullptr) << "a text under the folder is an empty entry";
  // Only the undecodable PNG is an error. The text file also gives an empty entry, but without a
  // line in the log.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("broken.png"), std::string::npos);

  // This compares pointers, the two null ones included, so the second listing must return the same
  // sprite objects rather than decode them again.
  EXPECT_EQ(assets_.SpritesUnder("Flags/32/"), sprites) << "a trailing slash changes nothing";
  EXPECT_EQ(Errors().size(), 1u) << "the broken sprite is reported once";
}

TEST_F(AssetsTest, EmptyOrMissingFolderGivesNoEntriesAndAWarning) {
  EXPECT_TRUE(assets_.SpritesUnder("Flags/128").empty());
  // Asked a second time to show that the warning is given once, not for each call.
  EXPECT_TRUE(assets_.SpritesUnder("Flags/128").empty());
  EXPECT_EQ(log_.CapturedTexts(LogType::Warning).size(), 1u);
}

TEST_F(AssetsTest, InMemoryAssetsHideFilesAndKeepTheirIdentity) {
  // Loaded from the file first, so that AddText meets an asset that callers already hold a pointer
  // to.
  const engine::TextAsset* fromFile = assets_.Text("names");
  ASSERT_NE(fromFile, nullptr);
  assets_.AddText("names", "Dee\nEve");
  EXPECT_EQ(assets_.Text("names"), fromFile) << "an earlier pointer stays valid";
  // Read through the old pointer: AddText replaces the content inside the existing object.
  EXPECT_EQ(fromFile->text, "Dee\nEve");

  // Unlike the text above, this record was not looked up before. The added value must still win
  // over the file, whose appKey is k-1.
  assets_.AddJson("IntegrationSettings", nlohmann::json{{"appKey", "memory"}});
  ASSERT_NE(assets_.Json("IntegrationSettings"), nullptr);
  EXPECT_EQ(assets_.Json("IntegrationSettings")->at("appKey"), "memory");

  assets_.AddSprite("Flags/32/Germany", 1, 1, {9, 9, 9, 9});
  ASSERT_NE(assets_.GetSprite("Flags/32/Germany"), nullptr);
  EXPECT_EQ(assets_.GetSprite("Flags/32/Germany")->rgba, (std::vector<uint8_t>{9, 9, 9, 9}));

  // Adding where a lookup had failed makes the asset appear.
  EXPECT_EQ(assets_.Text("later"), nullptr);
  // The failed lookup above has been remembered; adding the asset must override that memory.
  assets_.AddText("later", "now here");
  ASSERT_NE(assets_.Text("later"), nullptr);
  EXPECT_EQ(assets_.Text("later")->text, "now here");
}

TEST(AssetsInMemory, WorksWithoutARoot) {
  engine::Log log;
  log.SetCapture(true);
  engine::Assets assets("", log);
  assets.AddText("names", "A\nB");
  assets.AddSprite("Flags/32/B", 1, 1, {0, 0, 0, 255});
  // Added after B on purpose: the listing below must follow the paths, not the order of adding.
  assets.AddSprite("Flags/32/A", 1, 1, {255, 0, 0, 255});
  // The text and the JSON record take a place in the sprite listing too, as null entries, which
  // makes four entries from two sprites.
  assets.AddText("Flags/32/note", "x");
  assets.AddJson("Flags/32/meta", nlohmann::json::object());
  EXPECT_EQ(assets.Text("names")->text, "A\nB");

  const auto sprites = assets.SpritesUnder("Flags/32");
  ASSERT_EQ(sprites.size(), 4u);
  EXPECT_EQ(sprites[0]->path, "Flags/32/A");
  EXPECT_EQ(sprites[1]->path, "Flags/32/B");
  EXPECT_EQ(sprites[2], nullptr);  // meta
  EXPECT_EQ(sprites[3], nullptr);  // note
  // Null entries for assets of another type are normal and log nothing, while the lookup of an
  // absent sprite below does log an error.
  EXPECT_TRUE(log.Captured().empty());

  EXPECT_EQ(assets.GetSprite("Flags/32/C"), nullptr);
  EXPECT_EQ(log.CapturedTexts(LogType::Error).size(), 1u);
}

// A settings file cut or garbled by hand must not put any of its text into the log: the
// library's own message quotes the token it stopped at.
TEST_F(AssetsTest, AParseErrorNamesTheByteAndTheKindButNeverTheText) {
  struct Case {
    const char* what;
    const char* bytes;
    const char* secret;  // text of the file that must stay out of the log
  } cases[] = {
      {"cut inside a string", R"({"appMetricaApiKey": "desktop-appmetrica-api-key)", "desktop-appmetrica"},
      {"a bad literal", R"({"maxSdkKey": secretkey42})", "secretkey42"},
      {"a bad escape", R"({"maxSdkKey": "abc\uZZ99-secret"})", "ZZ99"},
      {"a control character", "{\"maxSdkKey\": \"key\x01secret\"}", "secret"},
      {"bad UTF-8", "{\"maxSdkKey\": \"key\xff\xfesecret\"}", "secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.ClearCaptured();
    // The distance from the start of the array is the row's index, giving bad0 to bad4. It works
    // because c is a reference into the array, not a copy. A new name per row keeps a remembered
    // failure from answering for the next file.
    const std::string name = std::string("bad") + std::to_string(&c - cases);
    testutil::WriteFile(root_ / (name + ".json"), c.bytes);
    EXPECT_EQ(assets_.Json(name), nullptr);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find(c.secret), std::string::npos) << errors[0];
    // The library puts these words before the token it quotes, so their absence shows that the
    // quotation was left out altogether.
    EXPECT_EQ(errors[0].find("last read"), std::string::npos) << errors[0];
    // The byte position stays in the message, so the spot can still be found in the file.
    EXPECT_NE(errors[0].find("at byte "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(name + ".json"), std::string::npos) << errors[0];
  }
}

TEST_F(AssetsTest, AContentProblemIsReportedOncePerRun) {
  // The result tells whether the text was new. The whole text is compared, so entry 4 counts as
  // another problem than entry 3.
  EXPECT_TRUE(assets_.ReportProblem("Skins: entry 3 is odd"));
  EXPECT_FALSE(assets_.ReportProblem("Skins: entry 3 is odd"));
  EXPECT_TRUE(assets_.ReportProblem("Skins: entry 4 is odd"));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Skins: entry 3 is odd", "Skins: entry 4 is odd"}));
}

}  // namespace

// Image files that an attacker or a broken tool could leave among the sprites: each is refused
// with its reason, and nothing is allocated for what the header merely claims.
TEST(AssetsDecodeSprite, RefusesHostileImages) {
  // A PNG header that claims 8000 x 8000 pixels (244 MiB of RGBA) and holds no image data.
  std::string hugePng("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x1f\x40\0\0\x1f\x40\x08\x06\0\0\0", 29);
  // Lengths are passed explicitly because the bytes contain zeros, at which a plain C string would
  // end. The 29 above are 8 bytes of signature, 4 of chunk length, 4 of chunk type and 13 of
  // header data.
  hugePng += std::string("\0\0\0\0", 4);  // the chunk's checksum (the decoder does not check it)
  const struct {
    const char* what;
    std::string bytes;
    const char* problem;
  } cases[] = {
      // Found by the sprite fuzzer: the decoder's PNM reader runs past the end of these.
      {"a PPM with a huge maximum value",
       std::string("P66\x0c"
                   "666\x0c"
                   "6666\x0b"
                   "6\x0b"
                   "66666666663",
                   26),
       "not a PNG"},
      {"a PPM of 66 x 233 pixels with no pixel data",
       "P666\t\t\t\t\t233\t\t6666\x0b"
       "66666",
       "not a PNG"},
      {"a PGM of 0 x 0 pixels, found by the sprite fuzzer", std::string("P5\n\x89N", 5), "not a PNG"},
      {"a huge PNG header", hugePng, "more than 4096"},
      {"nothing", "", "not a PNG"},
      {"the PNG signature alone", "\x89PNG\r\n\x1a\n", ""},
  };
  for (const auto& c : cases) {
    // Declared anew for each row, so that a message left by an earlier row cannot satisfy the
    // checks.
    std::string error;
    EXPECT_EQ(engine::Assets::DecodeSprite(c.bytes, error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.what << ": " << error;
  }
  // And a sound image still decodes.
  testutil::TempDir dir;
  WritePng(dir.Path() / "ok.png", 50);
  // Binary mode, since a PNG signature contains line-ending bytes that text mode may translate.
  std::ifstream in(dir.Path() / "ok.png", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto sprite = engine::Assets::DecodeSprite(bytes, error);
  ASSERT_NE(sprite, nullptr) << error;
  EXPECT_EQ(sprite->width, 2);
  EXPECT_EQ(sprite->height, 2);
  EXPECT_EQ(sprite->rgba, Pixels(50));
}
