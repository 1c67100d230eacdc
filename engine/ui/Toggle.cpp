/*
 * Keeps a toggle's state, its check mark and its group in step. Changes of state go through Set,
 * which stores the value, updates the mark, lets the group switch the others off and notifies
 * last.
 */
#include "engine/ui/Toggle.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Widget.h"

namespace engine {

void Toggle::Set(bool on, bool notify) {
  // Also ends the recursion when the group calls back into Set.
  if (isOn_ == on) return;
  isOn_ = on;
  UpdateCheckmark();
  if (on)
    if (ToggleGroup* g = group_.Get()) g->SwitchOthersOff(*this, notify);
  if (notify) Notify();
}

void Toggle::Notify() {
  // Iterates over a copy, so a callback may add or clear callbacks. The value is fixed too, even
  // if one flips the toggle.
  auto callbacks = onValueChanged_;
  Engine& engine = GetEngine();
  std::string hook = "value change of toggle \"" + Object().Name() + "\"";
  bool value = isOn_;
  for (auto& fn : callbacks)
    if (fn) engine.SafeCall(nullptr, hook.c_str(), [&] { fn(value); });
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_.Get() == group) return;
  if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
  group_ = group;
  if (!group) return;
  group->Register(*this);
  if (isOn_) group->SwitchOthersOff(*this, true);
}

void Toggle::SetCheckmark(Widget* w) {
  // Releases the old mark, which would otherwise stay hidden if the toggle was off.
  if (Widget* old = checkmark_.Get(); old && old != w) old->shownByControl_ = true;
  checkmark_ = w;
  UpdateCheckmark();
}

void Toggle::UpdateCheckmark() {
  if (Widget* w = checkmark_.Get()) w->shownByControl_ = isOn_;
}

bool Toggle::UserSet(bool on) {
  if (on == isOn_) return true;
  ToggleGroup* g = group_.Get();
  if (!on && g && !g->AllowAllOff()) return false;
  SetIsOn(on);
  return true;
}

void Toggle::OnPointerClick() { UserSet(!isOn_); }

void Toggle::OnDetached() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

}  // namespace engine
