#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace fs = std::filesystem;

namespace {

// An em that picks each size class.
constexpr float CLASS_PICK[Font::SIZE_CLASSES] = {20.0f, 60.0f, 200.0f};

std::vector<char> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const fs::path& p, const std::vector<char>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Same size, place, texture coordinates and pixels.
void ExpectSameAtlas(const Font::Atlas& a, const Font::Atlas& b) {
  EXPECT_EQ(a.emPixels, b.emPixels);
  EXPECT_EQ(a.sprite.path, b.sprite.path);
  ASSERT_EQ(a.sprite.width, b.sprite.width);
  ASSERT_EQ(a.sprite.height, b.sprite.height);
  EXPECT_TRUE(a.sprite.rgba == b.sprite.rgba) << "the pixels differ";
  for (int i = 0; i < Font::CHAR_COUNT; ++i) {
    const Font::AtlasGlyph &g = a.glyphs[static_cast<size_t>(i)], &h = b.glyphs[static_cast<size_t>(i)];
    EXPECT_TRUE(g.x0 == h.x0 && g.y0 == h.y0 && g.x1 == h.x1 && g.y1 == h.y1 && g.u0 == h.u0 &&
                g.v0 == h.v0 && g.u1 == h.u1 && g.v1 == h.v1)
        << "glyph '" << static_cast<char>(Font::FIRST_CHAR + i) << "'";
  }
}

struct FontBakeTest : ::testing::Test {
  Log log;
  void SetUp() override { log.SetCapture(true); }
  std::unique_ptr<Font> Packed(const std::string& path) {
    auto f = Font::Load(path, log, false);
    EXPECT_NE(f, nullptr);
    return f;
  }
};

}  // namespace

// What the build baked beside the asset font is what the game would pack, for every class.
TEST_F(FontBakeTest, TheBuildsBakedAtlasesAreThePackedOnes) {
  auto baked = Font::Load(FontPath(), log);
  auto packed = Packed(FontPath());
  ASSERT_TRUE(baked && packed);
  for (int c = 0; c < Font::SIZE_CLASSES; ++c) {
    SCOPED_TRACE(c);
    ASSERT_TRUE(fs::exists(Font::BakedAtlasPath(FontPath(), c))) << "the build bakes every size class";
    ASSERT_EQ(Font::SizeClassFor(CLASS_PICK[c]), c);
    const Font::Atlas* a = baked->AtlasFor(CLASS_PICK[c]);
    const Font::Atlas* b = packed->AtlasFor(CLASS_PICK[c]);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->baked);
    EXPECT_FALSE(b->baked);
    ExpectSameAtlas(*a, *b);
  }
  EXPECT_TRUE(log.Captured().empty());
}

// A baked file is used only when it was made from these very font bytes and is whole;
// otherwise the class is packed, with the same result and nothing logged.
TEST_F(FontBakeTest, ABakeOfOtherBytesOrADamagedOneIsPackedInstead) {
  const fs::path dir = fs::path(::testing::TempDir()) / "font_bake";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Two fonts of one size that differ in one byte past the tables (stb reads both alike).
  std::vector<char> bytes = ReadAll(FontPath());
  ASSERT_FALSE(bytes.empty());
  bytes.resize(bytes.size() + 8, '\0');
  const std::string font = (dir / "Font.ttf").string();
  const std::string twin = (dir / "Twin.ttf").string();
  WriteAll(font, bytes);
  bytes.back() = 1;
  WriteAll(twin, bytes);
  const int c = 1;
  {
    auto f = Packed(font);
    ASSERT_TRUE(f && f->WriteBakedAtlas(c, Font::BakedAtlasPath(font, c)));
  }
  const std::vector<char> bake = ReadAll(Font::BakedAtlasPath(font, c));
  auto reference = Packed(font);
  const Font::Atlas* expected = reference->AtlasFor(CLASS_PICK[c]);
  ASSERT_NE(expected, nullptr);

  struct Case {
    const char* what;
    std::vector<char> file;
    const std::string* fontPath;  // the font beside which the file lies
    bool used;
  };
  std::vector<char> truncated(bake.begin(), bake.end() - 1), longer = bake, badMagic = bake;
  longer.push_back('\0');
  badMagic[0] = 'X';
  const Case cases[] = {
      {"as baked", bake, &font, true},          {"made from the twin", bake, &twin, false},
      {"truncated", truncated, &font, false},   {"a byte too long", longer, &font, false},
      {"not an atlas", badMagic, &font, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    WriteAll(Font::BakedAtlasPath(*k.fontPath, c), k.file);
    auto f = Font::Load(*k.fontPath, log);
    ASSERT_NE(f, nullptr);
    const Font::Atlas* a = f->AtlasFor(CLASS_PICK[c]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->baked, k.used);
    Font::Atlas same = *expected;
    same.sprite.path = a->sprite.path;  // named after its own font file
    ExpectSameAtlas(*a, same);
    fs::remove(Font::BakedAtlasPath(*k.fontPath, c));
  }
  EXPECT_TRUE(log.Captured().empty());
}
