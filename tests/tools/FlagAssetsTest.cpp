// The flags the build draws into Flags/32 of the asset root: the sprites the game looks up by
// name, the size the flag widget is laid out for, and colours at places where each flag is
// unmistakable.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

constexpr int FLAG_WIDTH = 64;
constexpr int FLAG_HEIGHT = 40;
// Supersampled edges blend neighbours; a sample well inside a region keeps its colour, so a
// small tolerance only absorbs rounding.
constexpr int TOLERANCE = 24;

const fs::path FLAG_DIR = fs::path(GD_DEFAULT_ASSET_DIR) / "Flags" / "32";

struct Rgb {
  int r = 0, g = 0, b = 0;
};

std::string Show(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= TOLERANCE && std::abs(a.g - b.g) <= TOLERANCE &&
         std::abs(a.b - b.b) <= TOLERANCE;
}

struct Image {
  int width = 0, height = 0;
  int fileChannels = 0;       // as stored in the PNG
  std::vector<uint8_t> rgba;  // always 4 channels
  Rgb At(int x, int y) const {
    const uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  uint8_t AlphaAt(int x, int y) const {
    return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3];
  }
};

std::optional<Image> Load(const fs::path& file) {
  Image img;
  stbi_uc* data = stbi_load(file.c_str(), &img.width, &img.height, &img.fileChannels, 4);
  if (data == nullptr) return std::nullopt;
  img.rgba.assign(data, data + static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  stbi_image_free(data);
  return img;
}

std::optional<Image> LoadFlag(const std::string& name) { return Load(FLAG_DIR / (name + ".png")); }

TEST(FlagSprites, FlagsLookedUpByNameAreRgbaSpritesOfTheFlagSize) {
  for (const char* name : {"United-States", "United-Kingdom", "Russia", "Germany", "France", "Japan"}) {
    SCOPED_TRACE(name);
    const fs::path file = FLAG_DIR / (std::string(name) + ".png");
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    const std::optional<Image> img = Load(file);
    ASSERT_TRUE(img) << file << ": " << stbi_failure_reason();
    EXPECT_EQ(img->width, FLAG_WIDTH);
    EXPECT_EQ(img->height, FLAG_HEIGHT);
    EXPECT_EQ(img->fileChannels, 4);
  }
}

// The game lists every asset under the folder as a flag, and a non-sprite entry would be drawn
// as an empty flag: the folder must hold opaque flag sprites and nothing else.
TEST(FlagSprites, FolderHoldsAtLeastFortyOpaqueFlagSpritesAndNothingElse) {
  ASSERT_TRUE(fs::is_directory(FLAG_DIR)) << FLAG_DIR;
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(FLAG_DIR)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ASSERT_TRUE(entry.is_regular_file());
    ASSERT_EQ(entry.path().extension(), ".png");
    const std::optional<Image> img = Load(entry.path());
    ASSERT_TRUE(img) << stbi_failure_reason();
    ASSERT_EQ(img->width, FLAG_WIDTH);
    ASSERT_EQ(img->height, FLAG_HEIGHT);
    std::set<int> colours;
    int translucent = 0;
    for (int y = 0; y < img->height; ++y) {
      for (int x = 0; x < img->width; ++x) {
        const Rgb c = img->At(x, y);
        colours.insert((c.r << 16) | (c.g << 8) | c.b);
        if (img->AlphaAt(x, y) != 255) ++translucent;
      }
    }
    EXPECT_EQ(translucent, 0);
    // Every flag of the set has at least two fields of colour; one colour means lost layers.
    EXPECT_GE(colours.size(), 2u);
    ++count;
  }
  EXPECT_GE(count, 40);
}

// Two identical files would mean one country drawn with another's description.
TEST(FlagSprites, NoTwoFlagsAreAlike) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> flags;
  for (const fs::directory_entry& entry : fs::directory_iterator(FLAG_DIR)) {
    const std::optional<Image> img = Load(entry.path());
    ASSERT_TRUE(img) << entry.path();
    flags.emplace_back(entry.path().stem().string(), img->rgba);
  }
  for (size_t i = 0; i < flags.size(); ++i)
    for (size_t j = i + 1; j < flags.size(); ++j)
      EXPECT_NE(flags[i].second, flags[j].second) << flags[i].first << " and " << flags[j].first;
}

struct Probe {
  const char* flag;
  int x, y;  // pixel, 0..63 across from the hoist, 0..39 down
  Rgb expected;
  const char* where;
};

const Rgb WHITE{255, 255, 255};
const Rgb JAPAN_RED{0xBC, 0x00, 0x2D};
const Rgb UK_RED{0xC8, 0x10, 0x2E};
const Rgb UK_BLUE{0x01, 0x21, 0x69};
const Rgb US_RED{0xB2, 0x22, 0x34};

const Probe PROBES[] = {
    {"Japan", 32, 20, JAPAN_RED, "centre of the disc"},
    {"Japan", 24, 20, JAPAN_RED, "inside the disc, left of the centre"},
    {"Japan", 0, 0, WHITE, "top left corner"},
    {"Japan", 63, 0, WHITE, "top right corner"},
    {"Japan", 0, 39, WHITE, "bottom left corner"},
    {"Japan", 63, 39, WHITE, "bottom right corner"},
    {"Japan", 12, 20, WHITE, "left of the disc"},
    {"Germany", 32, 3, {0, 0, 0}, "top stripe"},
    {"Germany", 32, 20, {0xDD, 0x00, 0x00}, "middle stripe"},
    {"Germany", 32, 36, {0xFF, 0xCE, 0x00}, "bottom stripe"},
    {"France", 5, 20, {0x00, 0x23, 0x95}, "hoist stripe"},
    {"France", 32, 20, WHITE, "middle stripe"},
    {"France", 58, 20, {0xED, 0x29, 0x39}, "fly stripe"},
    {"Russia", 32, 3, WHITE, "top stripe"},
    {"Russia", 32, 20, {0x00, 0x39, 0xA6}, "middle stripe"},
    {"Russia", 32, 36, {0xD5, 0x2B, 0x1E}, "bottom stripe"},
    {"United-Kingdom", 32, 20, UK_RED, "where the crosses meet"},
    {"United-Kingdom", 32, 2, UK_RED, "upright of the red cross"},
    {"United-Kingdom", 20, 4, UK_BLUE, "field between saltire and cross, top left"},
    {"United-Kingdom", 43, 35, UK_BLUE, "field between saltire and cross, bottom right"},
    {"United-States", 60, 1, US_RED, "top stripe at the fly"},
    {"United-States", 60, 4, WHITE, "second stripe at the fly"},
    {"United-States", 30, 38, US_RED, "bottom stripe"},
    {"Australia", 16, 10, UK_RED, "centre of the Union Flag in the canton"},
    {"Australia", 40, 2, UK_BLUE, "field on the fly"},
    {"Sweden", 23, 3, {0xFE, 0xCC, 0x00}, "upright of the cross, nearer the hoist"},
    {"Sweden", 5, 5, {0x00, 0x6A, 0xA7}, "top hoist field"},
    {"Switzerland", 32, 20, WHITE, "centre of the cross"},
    {"Switzerland", 2, 2, {0xDA, 0x29, 0x1C}, "corner"},
    {"Brazil", 32, 20, {0x00, 0x27, 0x76}, "centre of the disc"},
    {"Brazil", 32, 8, {0xFF, 0xDF, 0x00}, "rhombus above the disc"},
    {"Brazil", 2, 2, {0x00, 0x9C, 0x3B}, "corner"},
};

TEST(FlagSprites, ColoursWhereEachFlagIsUnmistakable) {
  for (const Probe& p : PROBES) {
    SCOPED_TRACE(std::string(p.flag) + ", " + p.where);
    const std::optional<Image> img = LoadFlag(p.flag);
    ASSERT_TRUE(img);
    const Rgb got = img->At(p.x, p.y);
    EXPECT_TRUE(Near(got, p.expected))
        << "pixel (" << p.x << ", " << p.y << ") is " << Show(got) << ", expected " << Show(p.expected);
  }
}

// The star field is too fine to probe one pixel; taken as a whole the canton must read blue
// with white in it, and the stripes beside it red and white.
TEST(FlagSprites, UnitedStatesCantonIsBlueWithWhiteStars) {
  const std::optional<Image> img = LoadFlag("United-States");
  ASSERT_TRUE(img);
  long r = 0, g = 0, b = 0;
  int whiteish = 0, n = 0;
  for (int y = 1; y < 20; ++y) {
    for (int x = 1; x < 24; ++x) {
      const Rgb c = img->At(x, y);
      r += c.r;
      g += c.g;
      b += c.b;
      if (c.r > 200 && c.g > 200 && c.b > 200) ++whiteish;
      ++n;
    }
  }
  EXPECT_GT(b, r * 5 / 4) << "mean " << r / n << ", " << g / n << ", " << b / n;
  EXPECT_GT(b, g * 5 / 4) << "mean " << r / n << ", " << g / n << ", " << b / n;
  EXPECT_GT(whiteish, 10);
  EXPECT_LT(whiteish, n / 3);
}

}  // namespace
