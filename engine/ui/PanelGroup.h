#pragma once

// A panel group: one switch board for everything under an object.
//
// - alpha multiplies the drawn alpha of every widget under it; kept in [0, 1] on write, so
//   fades that overshoot by one step read back as 0 or 1.
// - interactable false disables every control under it (they still catch the pointer).
// - blocksInput false makes everything under it transparent to the pointer: presses go to
//   whatever is below.
// Nested groups combine: alphas multiply, the flags AND. A disabled group has no effect.
// Showing and hiding a panel is activation of its object, which is separate from all of this.

#include "engine/core/Component.h"

namespace engine {

class SceneObject;

class PanelGroup : public Component {
 public:
  using ListedAs = PanelGroup;
  PanelGroup() { JoinKind<PanelGroup>(); }
  float Alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksInput() const { return blocksInput_; }
  void SetBlocksInput(bool on) { blocksInput_ = on; }

  // What the enabled groups on obj and its ancestors add up to.
  struct Combined {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksInput = true;
  };
  static Combined For(const SceneObject& obj);

  // Fades run by timed sequences, one step a frame: each fade takes a ticket when it starts, and
  // a fade whose ticket is no longer the group's has been taken over by a later one and should
  // stop. Two fades the opposite ways would otherwise hold the alpha where it is for ever.
  int TakeFadeTicket() { return ++fadeTicket_; }
  bool FadeTicketCurrent(int ticket) const { return ticket == fadeTicket_; }

 protected:
  void OnAttached() override;

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksInput_ = true;
  int fadeTicket_ = 0;
};

}  // namespace engine
