/*
 * Lays text out in three steps that share one array of decoded characters. Build decodes the
 * UTF-8, BreakLines divides the array into one span per line, and Build then measures the spans
 * and places their glyphs by the alignment. Both passes add advances and kerning by the same rule,
 * so the widths that decide the breaks agree with the widths that are reported.
 */
#include "engine/ui/TextLayout.h"

#include <cstdint>

#include "engine/ui/Font.h"

namespace engine {

namespace {

// One decoded character. The byte range points back into the source text, so a line's string can
// be cut from it unchanged.
struct Char {
  uint32_t cp;
  int slot;
  size_t byteBegin, byteEnd;
};

// The no-break space is included, so a line may break there as well.
bool IsSpace(uint32_t cp) { return cp == ' ' || cp == 0xA0 || cp == '\t'; }

struct Span {
  size_t begin, end;
};

// The first character of a line gets no kerning, since its left neighbour is on another line.
float Advance(const Font* font, const std::vector<Char>& chars, size_t start, size_t j, float size) {
  if (!font) return 0.0f;
  float adv = font->Advance(chars[j].slot, size);
  if (j > start) adv += font->Kerning(chars[j - 1].slot, chars[j].slot, size);
  return adv;
}

// Splits chars into lines: at '\n', and with wrapping where the next word would cross maxWidth.
std::vector<Span> BreakLines(const Font* font, const std::vector<Char>& chars, float size, bool wrap,
                             float maxWidth) {
  // Rounding in the sum of advances must not push a word that exactly fits to the next line.
  const float slack = 1e-3f * (maxWidth > 1.0f ? maxWidth : 1.0f);
  std::vector<Span> spans;
  const size_t n = chars.size();
  size_t i = 0;
  // Runs once per paragraph, and once for empty text, so at least one span comes back; Build
  // relies on that when it computes spans.size() - 1. "a\n" gives two spans, the second empty.
  while (true) {
    size_t paragraphEnd = i;
    while (paragraphEnd < n && chars[paragraphEnd].cp != '\n') ++paragraphEnd;
    size_t start = i;
    bool firstLine = true;
    while (firstLine || start < paragraphEnd) {
      firstLine = false;
      size_t lineEnd = paragraphEnd, next = paragraphEnd;
      size_t lastBreak = SIZE_MAX;  // a space that follows some ink on this line
      bool ink = false;
      float pen = 0.0f;
      for (size_t j = start; j < paragraphEnd; ++j) {
        float adv = Advance(font, chars, start, j, size);
        bool space = IsSpace(chars[j].cp);
        // Spaces never force a break, so they may hang past the edge. The test j > start leaves at
        // least one character on a line, without which a very narrow rectangle would loop forever.
        if (wrap && !space && j > start && pen + adv > maxWidth + slack) {
          if (lastBreak != SIZE_MAX) {
            // In "ab cd" with the overflow at 'd', lastBreak is 2: the line is [0, 2) and the next
            // one starts at 3, with 'c'.
            lineEnd = lastBreak;
            next = lastBreak + 1;
          } else {
            lineEnd = j;  // one word wider than the rectangle: break between letters
            next = j;
          }
          break;
        }
        // Break at the first space after a word, so the line ends with the word.
        if (space && ink && !IsSpace(chars[j - 1].cp)) lastBreak = j;
        ink = ink || !space;
        pen += adv;
      }
      spans.push_back({start, lineEnd});
      start = next;
      // Spaces are skipped after a wrap but kept at the start of a paragraph, where they act as
      // indentation.
      if (next < paragraphEnd)
        while (start < paragraphEnd && IsSpace(chars[start].cp)) ++start;
    }
    if (paragraphEnd >= n) break;
    i = paragraphEnd + 1;
  }
  return spans;
}

}  // namespace

TextLayout TextLayout::Build(const Font* font, std::string_view text, const TextLayoutParams& params) {
  TextLayout out;
  const float size = params.fontSize;
  std::vector<Char> chars;
  chars.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t begin = i;
    uint32_t cp = Font::NextCodepoint(text, i);
    if (cp == '\r') continue;  // "\r\n" line ends count once
    // A tab or no-break space borrows the slot of ' ' and so its width. The -1 of a line break
    // never reaches the font, because spans leave '\n' out.
    chars.push_back({cp, cp == '\n' ? -1 : Font::Slot(IsSpace(cp) ? ' ' : cp), begin, i});
  }

  const bool wrap = params.wrap && font && params.rectSize.x > 0.0f;
  std::vector<Span> spans = BreakLines(font, chars, size, wrap, params.rectSize.x);

  float ascent = font ? font->Ascent(size) : 0.0f;
  float descent = font ? font->Descent(size) : 0.0f;
  float gap = font ? font->LineGap(size) : 0.0f;
  // The descent is negative below the baseline. With ascent 40, descent -10, gap 5 and spacing 1 a
  // line advances 55, and three lines make a block of 2 * 55 + 50 = 160.
  out.lineHeight_ = (ascent - descent + gap) * params.lineSpacing;
  float blockHeight = static_cast<float>(spans.size() - 1) * out.lineHeight_ + (ascent - descent);

  const Vector2 rect = params.rectSize;
  // Depends on TextAlignment listing its values row by row, three to a row: value 5 is row 1,
  // column 2.
  int row = static_cast<int>(params.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  int column = static_cast<int>(params.alignment) % 3;
  // With y up, a rectangle 100 high and a block of 40 give a top of 100, 70 or 40.
  float blockTop = row == 0 ? rect.y : row == 1 ? (rect.y + blockHeight) * 0.5f : blockHeight;

  float widest = 0.0f;
  for (size_t k = 0; k < spans.size(); ++k) {
    const Span& s = spans[k];
    size_t inkEnd = s.end;
    while (inkEnd > s.begin && IsSpace(chars[inkEnd - 1].cp)) --inkEnd;
    Line line;
    float pen = 0.0f;
    std::vector<Glyph> placed;
    for (size_t j = s.begin; j < s.end; ++j) {
      pen += j > s.begin && font ? font->Kerning(chars[j - 1].slot, chars[j].slot, size) : 0.0f;
      if (!IsSpace(chars[j].cp) && font) placed.push_back({chars[j].slot, pen, 0.0f});
      if (font) pen += font->Advance(chars[j].slot, size);
      // The width is taken at the last inked character, while the pen still runs over trailing
      // spaces. A line of spaces keeps width 0.
      if (j + 1 == inkEnd) line.width = pen;
    }
    if (s.end > s.begin)
      line.text.assign(
          text.substr(chars[s.begin].byteBegin, chars[s.end - 1].byteEnd - chars[s.begin].byteBegin));
    line.x = column == 0 ? 0.0f : column == 1 ? (rect.x - line.width) * 0.5f : rect.x - line.width;
    line.baseline = blockTop - ascent - static_cast<float>(k) * out.lineHeight_;
    // The glyphs waited in `placed` because line.x depends on the finished width.
    for (Glyph& g : placed) {
      g.x += line.x;
      g.y = line.baseline;
      out.glyphs_.push_back(g);
    }
    widest = line.width > widest ? line.width : widest;
    out.lines_.push_back(std::move(line));
  }
  out.blockSize_ = {widest, blockHeight};
  return out;
}

}  // namespace engine
