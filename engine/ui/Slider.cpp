#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Slider::Set(float v, bool notify) {
  v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  if (v == value_) return;
  value_ = v;
  UpdateParts();
  if (notify) Notify();
}

void Slider::Notify() {
  // A copy: a callback may add or clear callbacks.
  auto callbacks = onValueChanged_;
  Engine& engine = GetEngine();
  std::string hook = "value change of slider \"" + Object().Name() + "\"";
  float value = value_;
  for (auto& fn : callbacks)
    if (fn) engine.SafeCall(nullptr, hook.c_str(), [&] { fn(value); });
}

void Slider::SetFill(ImageWidget* fill) {
  fill_ = fill;
  if (fill) {
    fill->SetFillMethod(FillMethod::Horizontal);
    fill->SetFillOrigin(FillOrigin::Left);
  }
  UpdateParts();
}

void Slider::SetKnob(UiRect* knob) {
  knob_ = knob;
  if (knob) knob->SetPivot({0.5f, 0.5f});  // centred on the value, half over each end at 0 and 1
  UpdateParts();
}

void Slider::UpdateParts() {
  if (ImageWidget* fill = fill_.Get()) fill->SetFillAmount(value_);
  if (UiRect* knob = knob_.Get()) {
    Vector2 a{value_, 0.5f};
    knob->SetAnchors(a, a);
    knob->SetAnchoredPosition({0.0f, 0.0f});
  }
}

float Slider::ValueAt(Vector2 p) const {
  const UiRect& rect = Rect();
  rect.Sync();
  float width = rect.Size().x;
  if (!(width > 0.0f)) return value_;
  // Into the rectangle's own units, so a scaled or turned slider still measures along itself.
  Vector3 local = Object().InverseTransformPoint({p.x, p.y, 0.0f});
  float t = (local.x - rect.LocalMin().x) / width;
  return std::isnan(t) ? value_ : std::clamp(t, 0.0f, 1.0f);
}

}  // namespace engine
