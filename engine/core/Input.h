#pragma once

// The primary pointer (first touch or left mouse button) and the screen.
//
// Positions are pixels with the origin at the bottom-left, y up. The platform (or a test)
// queues raw events at any time; the engine takes a snapshot once per frame, and the snapshot
// reads the same in every hook of that frame.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Input {
 public:
  // Raw events.
  void PointerDown(Vector2 p);
  void PointerUp(Vector2 p);
  void PointerMove(Vector2 p);
  // Press in the next snapshot, release in the one after (tests and the bot).
  void TapAt(Vector2 p);

  // Snapshot of this frame.
  bool PointerPressedThisFrame() const { return pressed_; }
  bool PointerReleasedThisFrame() const { return released_; }
  bool PointerHeld() const { return held_; }
  Vector2 PointerPosition() const { return position_; }
  Vector2 PressPosition() const { return pressPosition_; }

  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }
  void SetScreenSize(int w, int h) {
    width_ = w;
    height_ = h;
  }

  // Engine: start of the frame's input phase.
  void Snapshot();

 private:
  enum class Kind { Down, Up, Move };
  struct Event {
    Kind kind;
    Vector2 p;
  };
  std::vector<Event> queue_;
  std::vector<Event> next_;  // released by TapAt one snapshot later
  bool pressed_ = false;
  bool released_ = false;
  bool held_ = false;
  Vector2 position_;
  Vector2 pressPosition_;
  int width_ = 540;
  int height_ = 960;
};

}  // namespace engine
