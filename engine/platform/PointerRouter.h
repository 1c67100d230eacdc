#pragma once

// Turns the window's mouse and touch events into the engine's one primary pointer.
//
// - One owner at a time: the first finger down or the left mouse button. Other fingers, other
//   buttons and the other device while one holds the pointer are ignored, so a press is never
//   counted twice.
// - The copies a platform makes of the other device's events (mouse events made from touches,
//   touches made from the mouse) are dropped; the flags say which events are such copies.
// - Positions come in window units with the origin at the top-left (mouse) or normalised to
//   [0, 1] (touch) and go out in drawable pixels with the origin at the bottom-left, y up.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Input;

class PointerRouter {
 public:
  explicit PointerRouter(Input& input) : input_(input) {}

  // Window size in its own units and drawable size in pixels (they differ on high-DPI screens).
  void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

  void MouseDown(bool primaryButton, float x, float y, bool fromTouch);
  void MouseUp(bool primaryButton, float x, float y, bool fromTouch);
  void MouseMove(float x, float y, bool fromTouch);
  void FingerDown(int64_t finger, float nx, float ny, bool fromMouse);
  void FingerUp(int64_t finger, float nx, float ny, bool fromMouse);
  void FingerMove(int64_t finger, float nx, float ny, bool fromMouse);
  // The window lost focus: a held pointer is let go where it was, so no press hangs.
  void Cancel();

  Vector2 FromWindow(float x, float y) const;
  Vector2 FromNormalised(float nx, float ny) const;

 private:
  enum class Owner { None, Mouse, Finger };
  Input& input_;
  Owner owner_ = Owner::None;
  int64_t finger_ = 0;
  Vector2 last_;
  float windowW_ = 1.0f, windowH_ = 1.0f;
  float drawableW_ = 1.0f, drawableH_ = 1.0f;
};

}  // namespace engine
