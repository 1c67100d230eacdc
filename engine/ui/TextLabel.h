#pragma once

// A text label. The font size is the em height in the rectangle's units (reference units on
// screen), so text scales with the canvas and with the object's scale. Lines wrap at spaces to
// the rectangle's width when wrapping is on (a word longer than the width breaks between
// letters); text may run past the rectangle's top and bottom. There is no best fit: the size
// is what is set.

#include <string>

#include "engine/ui/UiTypes.h"
#include "engine/ui/Widget.h"

namespace engine {

class TextLabel : public Widget {
 public:
  using ListedAs = TextLabel;
  TextLabel() : Widget(false) { JoinKind<TextLabel>(); }

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size > 0.0f ? size : 0.0f; }

  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { alignment_ = a; }

  bool Wrap() const { return wrap_; }
  void SetWrap(bool on) { wrap_ = on; }

  // World-space labels only: drawn shifted as little as needed for the whole text to stay inside
  // the screen (a word that pops up beside something near the edge). The object does not move.
  bool KeepOnScreen() const { return keepOnScreen_; }
  void SetKeepOnScreen(bool on) { keepOnScreen_ = on; }

  // Multiplies the font's line advance.
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s; }

  // Outline or drop shadow, `distance` in the rectangle's units. The effect's alpha is
  // multiplied by the text's own (clamped) alpha, so fading text fades its rim too.
  TextEffect Effect() const { return effect_; }
  Color EffectColor() const { return effectColor_; }
  float EffectDistance() const { return effectDistance_; }
  void SetEffect(TextEffect e, Color color = {0.0f, 0.0f, 0.0f, 0.8f}, float distance = 3.0f) {
    effect_ = e;
    effectColor_ = color;
    effectDistance_ = distance;
  }

 private:
  std::string text_;
  float fontSize_ = 48.0f;
  TextAlignment alignment_ = TextAlignment::UpperLeft;
  bool wrap_ = true;
  bool keepOnScreen_ = false;
  float lineSpacing_ = 1.0f;
  TextEffect effect_ = TextEffect::None;
  Color effectColor_{0.0f, 0.0f, 0.0f, 0.8f};
  float effectDistance_ = 3.0f;
};

}  // namespace engine
