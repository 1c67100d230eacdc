#pragma once

// A TrueType font for the UI: metrics for layout and glyph atlases for drawing.
//
// Sizes are em heights in pixels (or in whatever unit the caller lays out in: metrics scale
// linearly). The printable ASCII range is supported; any other character shows as '?'.
//
// Atlases are packed on first use, one per size class, each with 2 x 2 oversampling:
//   em 18 px for text drawn up to 36 px, em 36 px up to 72 px, em 72 px above.
// Drawn text is then at most 2x minified from its atlas (crisp with plain bilinear filtering)
// down to 18 px, and only text taller than 144 px is magnified. The atlas sprites hold white
// RGBA with the glyph coverage in alpha; they live as long as the font.
//
// Baked atlases: the build packs the asset font's atlases ahead of time (tools/fontgen) into
// <font file>.<em>.atlas beside the font, and a size class's first use reads that file instead
// of rasterising the glyphs (~10 ms at start-up for the three classes). A baked file is used only
// when it was made from the same font bytes with the same packing; anything else (missing,
// stale, truncated) is packed as before, silently. Either way the atlas is the same, bit for bit.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {

class Log;

class Font {
 public:
  static constexpr int FIRST_CHAR = 32;
  static constexpr int CHAR_COUNT = 95;  // ' ' to '~'
  static constexpr int SIZE_CLASSES = 3;

  // nullptr (and one error line naming the file and the problem) when it cannot be read.
  // readBaked = false always packs (what the atlas generator and the tests that compare do).
  static std::unique_ptr<Font> Load(const std::string& path, Log& log, bool readBaked = true);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Path() const { return path_; }

  // The glyph slot of a code point: 0 .. CHAR_COUNT-1; unsupported ones map to '?'.
  static int Slot(uint32_t codepoint);
  // Decodes one UTF-8 code point at s[i] and advances i; a malformed byte reads as U+FFFD.
  static uint32_t NextCodepoint(std::string_view s, size_t& i);

  float Ascent(float size) const { return ascent_ * size; }    // above the baseline, > 0
  float Descent(float size) const { return descent_ * size; }  // below the baseline, < 0
  float LineGap(float size) const { return lineGap_ * size; }
  float Advance(int slot, float size) const { return advance_[static_cast<size_t>(slot)] * size; }
  float Kerning(int slotA, int slotB, float size) const;
  // Width of one line of text (no line breaks), kerning included.
  float MeasureWidth(std::string_view text, float size) const;

  struct AtlasGlyph {
    // Ink box relative to the pen on the baseline, in atlas em pixels, y up.
    float x0, y0, x1, y1;
    // Texture coordinates, v down.
    float u0, v0, u1, v1;
  };
  struct Atlas {
    float emPixels = 0.0f;
    Sprite sprite;
    std::array<AtlasGlyph, CHAR_COUNT> glyphs{};
    bool ok = false;
    bool baked = false;  // read from the build's baked file rather than packed here
  };
  // The atlas for text drawn `pixelSize` pixels high (em); packed now if it is the first use.
  // Null if packing failed (logged once).
  const Atlas* AtlasFor(float pixelSize);
  static int SizeClassFor(float pixelSize);
  static float ClassEmPixels(int sizeClass);

  // Where the baked atlas of a size class lives for the font at fontPath.
  static std::string BakedAtlasPath(const std::string& fontPath, int sizeClass);
  // Packs the size class's atlas afresh (it becomes this font's atlas for the class) and writes
  // it as a baked file. False, with one error line, if packing or writing fails.
  bool WriteBakedAtlas(int sizeClass, const std::string& file);

 private:
  Font() = default;
  bool Pack(int sizeClass);
  bool ReadBaked(int sizeClass);
  uint64_t FontHash() const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  Log* log_ = nullptr;
  bool readBaked_ = true;
  // Per em pixel (multiply by the size).
  float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;
  std::array<float, CHAR_COUNT> advance_{};
  std::array<std::unique_ptr<Atlas>, SIZE_CLASSES> atlases_;
  std::array<bool, SIZE_CLASSES> packTried_{};
};

}  // namespace engine
