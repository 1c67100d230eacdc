#pragma once

// A horizontal slider: a value from 0 (left end) to 1 (right end), with a value-changed
// notification.
//
// The pointer sets it: a press on the slider or anything under it jumps the value to the
// pointer's place along the slider's rectangle, and while the press is held the value follows
// the pointer, clamped at both ends, until the release. It is a slider's drag, not a scroll view's,
// and never a click. Changes from the pointer arrive in the UI events phase, once per frame at
// most. A script's SetValue clamps and notifies only when the value changes, inside the call.
//
// What is drawn is the scene's widgets: the track is any image on the slider's object; the fill,
// when set, is an image whose horizontal fill amount the slider keeps at the value; the knob,
// when set, is a rectangle that the slider centres on the value's point of the track.
//
// Screen-overlay sliders only: the pointer is measured in the slider's screen rectangle.

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Control.h"

namespace engine {

class ImageWidget;
class UiRect;

class Slider : public Control {
 public:
  float Value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }

  ImageWidget* Fill() const { return fill_.Get(); }
  void SetFill(ImageWidget* fill);
  UiRect* Knob() const { return knob_.Get(); }
  void SetKnob(UiRect* knob);

  void AddOnValueChanged(std::function<void(float)> fn) { onValueChanged_.push_back(std::move(fn)); }
  void ClearOnValueChanged() { onValueChanged_.clear(); }

  // The value a pointer at this screen point (pixels, bottom-left origin) stands for.
  float ValueAt(Vector2 screenPoint) const;

 private:
  friend class UiSystem;
  void Set(float v, bool notify);
  void Notify();
  void UpdateParts();

  float value_ = 0.0f;
  Handle<ImageWidget> fill_;
  Handle<UiRect> knob_;
  std::vector<std::function<void(float)>> onValueChanged_;
};

}  // namespace engine
