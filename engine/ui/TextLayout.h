#pragma once

// Lines and glyph positions of a text in a rectangle.
//
// Coordinates are the rectangle's local units with the origin at its bottom-left corner, y up.
// Line breaks: every '\n'; with wrapping, also before a word that would cross the right edge
// (the space there is dropped, and so are spaces that would start the new line), and between
// letters of a word wider than the whole rectangle. Trailing spaces do not count towards a
// line's width. Vertically the block of lines spans from the first line's ascender to the
// last line's descender; that block is what the alignment places.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Font;

struct TextLayoutParams {
  float fontSize = 48.0f;
  Vector2 rectSize;
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;
};

class TextLayout {
 public:
  struct Glyph {
    int slot;  // Font::Slot of the character
    float x;   // pen position on the baseline
    float y;
  };
  struct Line {
    std::string text;  // the characters of the line, without the break
    float x = 0.0f;    // left end
    float baseline = 0.0f;
    float width = 0.0f;
  };

  // Without a font every line is empty of glyphs and measures zero.
  static TextLayout Build(const Font* font, std::string_view text, const TextLayoutParams& params);

  const std::vector<Line>& Lines() const { return lines_; }
  // Visible glyphs only (spaces are not in the list).
  const std::vector<Glyph>& Glyphs() const { return glyphs_; }
  float LineHeight() const { return lineHeight_; }
  // Widest line, and the block height from the first ascender to the last descender.
  Vector2 BlockSize() const { return blockSize_; }

 private:
  std::vector<Line> lines_;
  std::vector<Glyph> glyphs_;
  float lineHeight_ = 0.0f;
  Vector2 blockSize_;
};

}  // namespace engine
