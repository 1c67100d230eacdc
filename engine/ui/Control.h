#pragma once

// Base of the controls that take pointer input: buttons, toggles, scroll views.
//
// A control responds only while it is interactive: enabled, interactable, its object active in
// the hierarchy, and every enabled panel group on or above its object both interactable and
// blocking input. A control that is not interactive still catches presses on its rectangle
// (they do nothing), as a greyed-out button does.

#include "engine/core/Component.h"

namespace engine {

class UiRect;

class Control : public Component {
 public:
  using ListedAs = Control;
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool IsInteractive() const;

  UiRect& Rect() const;

 protected:
  Control() { JoinKind<Control>(); }
  void OnAttached() override;
  // A press that began on this control was released on it. Called in the UI events phase, and
  // only while the control is interactive.
  virtual void OnPointerClick() {}

 private:
  friend class UiSystem;
  bool interactable_ = true;
};

}  // namespace engine
