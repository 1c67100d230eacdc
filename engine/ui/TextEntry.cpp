/*
 * Edits UTF-8 text held either in a label or, when there is none, in the entry itself; Text and
 * Write hide which. New text passes through Append, which drops malformed bytes, characters the
 * filter refuses and those beyond the maximum length. Type and Backspace then call Changed to run
 * the listeners, while SetText does not. UiSystem holds the focus, and PlaceCaret blinks the caret
 * and puts it after the last character.
 */
#include "engine/ui/TextEntry.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {
constexpr double BLINK_SECONDS = 0.53;  // on, then off, for as long each
}

// Returns the byte count of the character at s[i], or 0 for a malformed one, in which case cp is
// left alone; i must be inside s.
int TextEntry::DecodeAt(std::string_view s, size_t i, uint32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  int n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + static_cast<size_t>(n) > s.size()) return 0;
  uint32_t v = c & (0x7Fu >> n);
  for (int k = 1; k < n; ++k) {
    unsigned char cc = byte(i + static_cast<size_t>(k));
    if ((cc & 0xC0) != 0x80) return 0;
    v = (v << 6) | (cc & 0x3Fu);
  }
  static constexpr uint32_t SMALLEST[5] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused: a character has one
  // accepted spelling. Surrogates are refused too.
  if (v < SMALLEST[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  cp = v;
  return n;
}

int TextEntry::Length(std::string_view s) {
  int count = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    uint32_t cp = 0;
    int n = DecodeAt(s, i, cp);
    i += n > 0 ? static_cast<size_t>(n) : 1;
  }
  return count;
}

bool TextEntry::Printable(uint32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;  // control characters
  // Format characters and separators that print nothing, or turn the text's direction.
  if (cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
      (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB))
    return false;
  // The mask catches the last two code points of every plane, such as 0x1FFFE and 0x1FFFF.
  if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return false;  // noncharacters
  if (cp >= 0xE000 && cp <= 0xF8FF) return false;  // private use: no font of ours has them
  return cp <= 0x10FFFF;
}

void TextEntry::Write(std::string text) {
  if (TextLabel* l = label_.Get())
    l->SetText(std::move(text));
  else
    own_ = std::move(text);
}

const std::string& TextEntry::Text() const {
  if (TextLabel* l = label_.Get()) return l->Text();
  return own_;
}

void TextEntry::SetCaret(Widget* caret) {
  // The old caret may be in the off half of a blink, so its flag is set back before the entry lets
  // go of it.
  if (Widget* old = caret_.Get(); old && old != caret) old->shownByControl_ = true;
  caret_ = caret;
  if (caret) caret->shownByControl_ = Focused();
}

void TextEntry::SetText(std::string_view text) {
  std::string kept;
  Append(kept, text);
  Write(std::move(kept));
}

bool TextEntry::Type(std::string_view utf8) {
  std::string buffer = Text();
  bool all = Append(buffer, utf8);
  if (buffer != Text()) {
    Write(std::move(buffer));
    Changed();
  }
  return all;
}

bool TextEntry::Append(std::string& buffer, std::string_view utf8) const {
  int length = Length(buffer);
  bool all = true;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    int n = DecodeAt(utf8, i, cp);
    if (n == 0) {
      all = false;
      ++i;
      continue;
    }
    bool fits = maxLength_ == 0 || length < maxLength_;
    // The filter is asked only while there is room; an unset one accepts everything, and a maximum
    // of 0 means no limit.
    if (fits && (!filter_ || filter_(cp))) {
      buffer.append(utf8.substr(i, static_cast<size_t>(n)));
      ++length;
    } else {
      all = false;
    }
    i += static_cast<size_t>(n);
  }
  return all;
}

void TextEntry::Backspace() {
  std::string buffer = Text();
  if (buffer.empty()) return;
  // Back over the continuation bytes to the lead byte of the last character.
  size_t end = buffer.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(buffer[end]) & 0xC0) == 0x80 && buffer.size() - end < 4)
    --end;
  uint32_t cp = 0;
  // With C3 A9 at the end the scan stops at C3 and both bytes go. With 'a' 80 it stops at 'a',
  // which decodes to 1 byte rather than 2, so just the 80 goes.
  if (DecodeAt(buffer, end, cp) != static_cast<int>(buffer.size() - end))
    end = buffer.size() - 1;  // a stray byte
  buffer.erase(end);
  Write(std::move(buffer));
  Changed();
}

void TextEntry::Changed() {
  // The list and the text are both copied: a listener may change either while the loop runs.
  auto callbacks = onValueChanged_;
  Engine& engine = GetEngine();
  // The hook's name goes into a failure's log line: the entry's name, never its text.
  std::string hook = "value change of text entry \"" + Object().Name() + "\"";
  std::string text = Text();
  for (auto& fn : callbacks)
    if (fn) engine.SafeCall(nullptr, hook.c_str(), [&] { fn(text); });
}

void TextEntry::Submit() {
  auto callbacks = onSubmit_;
  Engine& engine = GetEngine();
  std::string hook = "submit of text entry \"" + Object().Name() + "\"";
  std::string text = Text();
  for (auto& fn : callbacks)
    if (fn) engine.SafeCall(nullptr, hook.c_str(), [&] { fn(text); });
}

bool TextEntry::Focused() const {
  UiSystem* ui = GetEngine().Module<UiSystem>();
  return ui && ui->FocusedEntry() == this;
}

void TextEntry::OnPointerClick() {
  if (UiSystem* ui = GetEngine().Module<UiSystem>()) ui->Focus(this);
}

void TextEntry::PlaceCaret(UiSystem& ui, bool focused, double time) {
  Widget* caret = caret_.Get();
  if (!caret) return;
  // The period is 1.06 s: 0.4 s after focusTime_ the caret is on, at 0.6 s off, at 1.1 s on again.
  bool on = focused && std::fmod(time - focusTime_, 2.0 * BLINK_SECONDS) < BLINK_SECONDS;
  caret->shownByControl_ = on;
  TextLabel* label = label_.Get();
  if (!focused || !label) return;
  // At the end of the last line, trailing spaces included; an empty text puts it where the
  // first character would go.
  const std::string& text = label->Text();
  float size = label->FontSize();
  Font* font = ui.GetFont();
  TextLayout layout = ui.LayoutOf(*label);
  float x = 0.0f, baseline = 0.0f;
  if (!text.empty() && !layout.Lines().empty()) {
    const TextLayout::Line& line = layout.Lines().back();
    x = line.x + (font ? font->MeasureWidth(line.text, size) : line.width);
    baseline = line.baseline;
  } else {
    // With no line to measure, a letter is laid out with the label's size, alignment and spacing,
    // and its middle and baseline are used.
    TextLayoutParams p{size, label->Rect().Size(), label->Alignment(), false, label->LineSpacing()};
    TextLayout probe = TextLayout::Build(font, "I", p);
    if (!probe.Lines().empty()) {
      x = probe.Lines()[0].x + probe.Lines()[0].width * 0.5f;
      baseline = probe.Lines()[0].baseline;
    }
  }
  UiRect& r = caret->Rect();
  r.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  r.SetPivot({0.0f, 0.0f});
  // At size 20 the caret sits 1.2 units right of x. Descent is negative, so its foot drops below
  // the baseline.
  r.SetAnchoredPosition({x + size * 0.06f, baseline + (font ? font->Descent(size) * 0.6f : 0.0f)});
}

}  // namespace engine
