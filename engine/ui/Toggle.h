#pragma once

// A toggle: on or off, with a value-changed notification.
//
// A script's SetIsOn notifies only when the value changes, inside the call. A tap on the toggle
// (press and release on it) flips it in the UI events phase, through the same path. In a group,
// switching on switches the group's other on toggle off first, with its notification. Joining a
// group while on switches the group's other on toggle off, with its notification.
//
// The check mark, when set, is drawn only while the toggle is on.

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Control.h"

namespace engine {

class ToggleGroup;
class Widget;

class Toggle : public Control {
 public:
  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  // The group rule still applies, but nobody is notified.
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* Group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  Widget* Checkmark() const { return checkmark_.Get(); }
  void SetCheckmark(Widget* w);

  void AddOnValueChanged(std::function<void(bool)> fn) { onValueChanged_.push_back(std::move(fn)); }
  void ClearOnValueChanged() { onValueChanged_.clear(); }

  // The user asks for `on`. False when the group does not let the user switch its on toggle
  // off; the value is then unchanged. Interactivity is the caller's check.
  bool UserSet(bool on);

 protected:
  void OnPointerClick() override;
  void OnDetached() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void Notify();
  void UpdateCheckmark();

  bool isOn_ = false;
  Handle<ToggleGroup> group_;
  Handle<Widget> checkmark_;
  std::vector<std::function<void(bool)>> onValueChanged_;
};

}  // namespace engine
