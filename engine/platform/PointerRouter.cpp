/*
 * Each handler filters its event by copy flag, owner and, for finger moves and releases, finger
 * id; what passes is converted to drawable pixels, kept in last_ and forwarded to Input. A press
 * claims owner_, and only the matching release or Cancel gives it up, so Input gets one PointerUp
 * for each PointerDown. SetSizes has to run before positions are meaningful, since all four sizes
 * start at 1.
 */
#include "engine/platform/PointerRouter.h"

#include <algorithm>

#include "engine/core/Input.h"

namespace engine {

void PointerRouter::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // A size of 0 would make FromWindow divide by zero, hence the floor of 1.
  windowW_ = static_cast<float>(std::max(windowWidth, 1));
  windowH_ = static_cast<float>(std::max(windowHeight, 1));
  drawableW_ = static_cast<float>(std::max(drawableWidth, 1));
  drawableH_ = static_cast<float>(std::max(drawableHeight, 1));
}

Vector2 PointerRouter::FromWindow(float x, float y) const {
  // With an 800x600 window and a 1600x1200 drawable, (200, 150) becomes (400, 1200 - 300) = (400,
  // 900).
  return {x * drawableW_ / windowW_, drawableH_ - y * drawableH_ / windowH_};
}

Vector2 PointerRouter::FromNormalised(float nx, float ny) const {
  return {nx * drawableW_, (1.0f - ny) * drawableH_};
}

void PointerRouter::MouseDown(bool primaryButton, float x, float y, bool fromTouch) {
  if (fromTouch || !primaryButton || owner_ != Owner::None) return;
  owner_ = Owner::Mouse;
  last_ = FromWindow(x, y);
  input_.PointerDown(last_);
}

void PointerRouter::MouseUp(bool primaryButton, float x, float y, bool fromTouch) {
  if (fromTouch || !primaryButton || owner_ != Owner::Mouse) return;
  owner_ = Owner::None;
  last_ = FromWindow(x, y);
  input_.PointerUp(last_);
}

void PointerRouter::MouseMove(float x, float y, bool fromTouch) {
  // A hovering mouse moves the pointer too; a finger holding it does not let the mouse in.
  if (fromTouch || owner_ == Owner::Finger) return;
  last_ = FromWindow(x, y);
  input_.PointerMove(last_);
}

void PointerRouter::FingerDown(int64_t finger, float nx, float ny, bool fromMouse) {
  if (fromMouse || owner_ != Owner::None) return;
  owner_ = Owner::Finger;
  finger_ = finger;
  last_ = FromNormalised(nx, ny);
  input_.PointerDown(last_);
}

void PointerRouter::FingerUp(int64_t finger, float nx, float ny, bool fromMouse) {
  // Without the id test, lifting a second finger would end the first one's press.
  if (fromMouse || owner_ != Owner::Finger || finger != finger_) return;
  owner_ = Owner::None;
  last_ = FromNormalised(nx, ny);
  input_.PointerUp(last_);
}

void PointerRouter::FingerMove(int64_t finger, float nx, float ny, bool fromMouse) {
  if (fromMouse || owner_ != Owner::Finger || finger != finger_) return;
  last_ = FromNormalised(nx, ny);
  input_.PointerMove(last_);
}

void PointerRouter::Cancel() {
  if (owner_ == Owner::None) return;
  owner_ = Owner::None;
  // The real release may still arrive later; it finds no owner and is dropped.
  input_.PointerUp(last_);
}

}  // namespace engine
