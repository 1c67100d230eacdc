#pragma once

// Base of the drawn widgets (text labels, images): a colour, and whether the widget catches the
// pointer. Every widget has a UiRect on its object (added with the widget if missing).
//
// Colours are stored unclamped: scripts fade alpha past 1 or below 0 and read back what they
// wrote. Drawing clamps each channel to [0, 1], then multiplies in the panel groups' alpha.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class UiRect;

class Widget : public Component {
 public:
  using ListedAs = Widget;
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  // A pointer target hides what is drawn below it from the pointer and hands presses to the
  // nearest control on its object or above it.
  bool PointerTarget() const { return pointerTarget_; }
  void SetPointerTarget(bool on) { pointerTarget_ = on; }

  UiRect& Rect() const;

  // False while a control that owns this widget hides it (a toggle's check mark while off, a
  // text entry's caret while it has no focus or blinks off).
  bool ShownByControl() const { return shownByControl_; }

 protected:
  explicit Widget(bool pointerTarget) : pointerTarget_(pointerTarget) { JoinKind<Widget>(); }
  void OnAttached() override;

 private:
  friend class Toggle;
  friend class TextEntry;
  Color color_ = Color::White();
  bool pointerTarget_;
  bool shownByControl_ = true;
};

}  // namespace engine
