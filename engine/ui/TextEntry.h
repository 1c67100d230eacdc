#pragma once

// A one-line text-entry control: a tap gives it the focus, typed text goes into it while it has
// the focus, Backspace takes off the last character, Enter confirms and Escape gives up.
//
// The text lives in the entry's label (the text label it shows in), so what is on screen and
// what a script reads from the label are one thing. Without a label it keeps its own.
//
// What gets in: typed text is taken one code point at a time. Malformed UTF-8, characters the
// filter refuses (by default anything that does not print: control and format characters) and
// whatever would go past the length limit are left out; a multi-byte character is taken whole
// or not at all, and Backspace removes a whole one. The limit counts code points.
//
// Focus (one entry at a time, kept by the UI module): while an entry has it, the platform's
// text input is on. It ends with Enter (the submit notification fires), with a press anywhere
// else (the same, so a close control pressed while typing keeps what was typed), with Escape
// (the text goes back to what it was when the focus came, and nothing is submitted) and when
// the entry stops being interactive (the text stays as typed, nothing is submitted). Typing,
// submitting and giving up all happen in the UI events phase.
//
// The caret, when set, is a widget on a child of the label's object: while the entry has the
// focus it blinks at the end of the text; otherwise it is hidden.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Control.h"

namespace engine {

class TextLabel;
class UiSystem;
class Widget;

class TextEntry : public Control {
 public:
  using Filter = std::function<bool(uint32_t codepoint)>;

  TextLabel* Label() const { return label_.Get(); }
  void SetLabel(TextLabel* label) { label_ = label; }
  Widget* Caret() const { return caret_.Get(); }
  void SetCaret(Widget* caret);

  const std::string& Text() const;
  // Replaces the text with what of `text` the filter and the limit let in; no notification.
  void SetText(std::string_view text);

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int codepoints) { maxLength_ = codepoints > 0 ? codepoints : 0; }  // 0: no limit
  void SetFilter(Filter f) { filter_ = std::move(f); }

  // Every change of the text, by typing, Backspace or Escape.
  void AddOnValueChanged(std::function<void(const std::string&)> fn) {
    onValueChanged_.push_back(std::move(fn));
  }
  // Enter, or a press elsewhere, while it had the focus.
  void AddOnSubmit(std::function<void(const std::string&)> fn) { onSubmit_.push_back(std::move(fn)); }

  bool Focused() const;

  // Editing as the focused entry gets it. Type returns false when anything was left out.
  bool Type(std::string_view utf8);
  void Backspace();

  // The default filter: every code point that prints something.
  static bool Printable(uint32_t codepoint);
  // Code points in `text`; a malformed byte counts as one.
  static int Length(std::string_view text);
  // Decodes the code point at text[i], strictly (no overlong forms, surrogates or values past
  // U+10FFFF); returns its byte count, or 0 for a malformed byte.
  static int DecodeAt(std::string_view text, size_t i, uint32_t& codepoint);

 protected:
  void OnPointerClick() override;

 private:
  friend class UiSystem;
  void Write(std::string text);
  // Appends what of utf8 gets in; false when anything was left out.
  bool Append(std::string& buffer, std::string_view utf8) const;
  void Changed();
  void Submit();
  void PlaceCaret(UiSystem& ui, bool focused, double time);

  Handle<TextLabel> label_;
  Handle<Widget> caret_;
  std::string own_;  // the text when there is no label
  std::string atFocus_;
  double focusTime_ = 0.0;
  int maxLength_ = 0;
  Filter filter_ = Printable;
  std::vector<std::function<void(const std::string&)>> onValueChanged_;
  std::vector<std::function<void(const std::string&)>> onSubmit_;
};

}  // namespace engine
