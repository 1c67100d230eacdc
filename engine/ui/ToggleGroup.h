#pragma once

// A set of toggles of which at most one is on.
//
// Switching a member on switches the others off (their notifications come first, then the new
// one's). The group never switches a toggle on by itself, even when none is on. allowAllOff
// only limits the user: with it false, tapping the one on toggle does not switch it off; a
// script may still switch it off.
//
// Membership is kept while a toggle's object is inactive, so the group's rule holds across
// hidden list items.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool AllowAllOff() const { return allowAllOff_; }
  void SetAllowAllOff(bool on) { allowAllOff_ = on; }

  // Live members in the order they joined.
  std::vector<Toggle*> Toggles() const;
  bool AnyOn() const;
  Toggle* FirstOn() const;
  // Switches every member off, each with its notification.
  void SetAllOff();

 private:
  friend class Toggle;
  void Register(Toggle& t);
  void Unregister(Toggle& t);
  void SwitchOthersOff(Toggle& keep, bool notify);

  std::vector<Handle<Toggle>> toggles_;
  bool allowAllOff_ = false;
};

}  // namespace engine
