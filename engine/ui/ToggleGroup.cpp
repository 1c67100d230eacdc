/*
 * Holds handles to the member toggles in joining order and enforces the rule that one excludes the
 * others. Toggle calls in to join, leave or announce that it is on, and the group answers through
 * Toggle::Set.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (const auto& h : toggles_)
    if (Toggle* t = h.Get()) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyOn() const { return FirstOn() != nullptr; }

Toggle* ToggleGroup::FirstOn() const {
  for (const auto& h : toggles_)
    if (Toggle* t = h.Get(); t && t->IsOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllOff() {
  // Ignores allowAllOff_, which Toggle::UserSet checks.
  for (Toggle* t : Toggles()) t->Set(false, true);
}

void ToggleGroup::Register(Toggle& t) {
  // Handles of destroyed toggles are dropped here, so they do not pile up.
  std::erase_if(toggles_, [](const Handle<Toggle>& h) { return !h; });
  for (const auto& h : toggles_)
    if (h.Get() == &t) return;
  toggles_.push_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
  std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return !h || h.Get() == &t; });
}

void ToggleGroup::SwitchOthersOff(Toggle& keep, bool notify) {
  // A snapshot: notifications may move toggles between groups.
  for (Toggle* t : Toggles())
    if (t != &keep && t->IsOn()) t->Set(false, notify);
}

}  // namespace engine
