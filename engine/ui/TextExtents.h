#pragma once

// Where the text of a label lands on the screen: the laid-out lines, each from its left end
// across its width and from the font's descender to its ascender, mapped through the label's
// pose. Layout checks (no two texts on top of each other, a word kept inside the screen) read
// these rather than the labels' rectangles, which are usually much larger than their text.

#include <vector>

#include "engine/ui/UiPainter.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Font;
class TextLabel;
class TextLayout;
class UiSystem;

// The axis-aligned screen bounds of each line of `layout` drawn through `a`.
std::vector<ScreenRect> LineRects(const Font* font, const TextLayout& layout, float fontSize,
                                  const UiAffine& a);
// Their union; empty (all zero) when there is no line with width.
ScreenRect UnionOf(const std::vector<ScreenRect>& rects);

// A screen-overlay label as it is drawn this frame: its lines' screen rectangles, cut to the
// scroll views that clip it. Empty when the label is not drawn at all: inactive, disabled, hidden
// by its control, without text, fully transparent (its colour or its panel groups), outside a
// clip, or not under an enabled screen root.
std::vector<ScreenRect> DrawnTextRects(UiSystem& ui, const TextLabel& label);

}  // namespace engine
