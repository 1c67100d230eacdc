#pragma once

// The generated sprites of a fixed size, drawn at build time by tools/artgen into a source file
// of the game: their pixels as runs of equal RGBA values, which unpack far faster than they draw.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace game::art {

struct BakedPicture {
  const char* path;  // the asset path, "Generated/..."
  int width, height;
  const uint32_t* runs;  // pairs: a count of pixels, then their colour as r | g << 8 | b << 16 | a << 24
  size_t runCount;
};

// The picture baked for the path, or null.
const BakedPicture* FindBakedPicture(std::string_view path);
// Its pixels, rows top-down, RGBA.
std::vector<uint8_t> Unpack(const BakedPicture& picture);

}  // namespace game::art
