#pragma once

// The primary pointer (first touch or left mouse button), typed text and the screen.
//
// Positions are pixels with the origin at the bottom-left, y up. The platform (or a test)
// queues raw events at any time; the engine takes a snapshot once per frame, and the snapshot
// reads the same in every hook of that frame.
//
// Text arrives as committed UTF-8 strings (what a keyboard or an input method hands over, a
// character or a whole word at a time) and as the few keys that edit text, in the order they
// were made. A text-entry control asks for text while it has the focus; the platform then
// starts its text input (on a phone, the on-screen keyboard comes up) and stops it afterwards.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The keys that edit text (Escape is also Back); others are not reported.
enum class Key { None, Backspace, Enter, Escape };

// One piece of typed input: text, or (with empty text) a key.
struct TextEvent {
  std::string text;
  Key key = Key::None;
};

// A raw pointer event as the platform (or a tap) queued it.
struct PointerEvent {
  enum class Kind { Down, Up, Move };
  Kind kind = Kind::Down;
  Vector2 p;
};

class Input {
 public:
  // Called by every Snapshot, before it applies them, with the pointer events and the typed
  // events that snapshot takes, in order (both may be empty). Whatever reaches this frame's
  // scripts passes through here: a recording of these, queued again before the same frames,
  // reproduces the run's input.
  using SnapshotObserver =
      std::function<void(const std::vector<PointerEvent>& pointer, const std::vector<TextEvent>& text)>;
  void SetSnapshotObserver(SnapshotObserver observer) { observer_ = std::move(observer); }

  // Raw events.
  void PointerDown(Vector2 p);
  void PointerUp(Vector2 p);
  void PointerMove(Vector2 p);
  // Press in the next snapshot, release in the one after (tests and the bot).
  void TapAt(Vector2 p);
  void TypeText(std::string_view utf8);
  void PressKey(Key key);

  // Snapshot of this frame.
  bool PointerPressedThisFrame() const { return pressed_; }
  bool PointerReleasedThisFrame() const { return released_; }
  bool PointerHeld() const { return held_; }
  Vector2 PointerPosition() const { return position_; }
  Vector2 PressPosition() const { return pressPosition_; }
  // Typed since the last snapshot, in order.
  const std::vector<TextEvent>& TextEvents() const { return text_; }
  // Back: Escape (a phone's back key) in this snapshot that no text entry took. A text entry
  // with the focus takes it in the UI events phase (it gives up its typing), so read this from
  // the frame ticks on; whoever acts on it takes it, so that one press does one thing.
  bool BackPressed() const { return back_; }
  void TakeBack() { back_ = false; }

  // Set by the UI while a text-entry control has the focus; read by the platform.
  bool TextInputWanted() const { return textWanted_; }
  void SetTextInputWanted(bool on) { textWanted_ = on; }

  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }
  void SetScreenSize(int w, int h) {
    width_ = w;
    height_ = h;
  }

  // Engine: start of the frame's input phase.
  void Snapshot();

 private:
  using Kind = PointerEvent::Kind;
  using Event = PointerEvent;
  SnapshotObserver observer_;
  std::vector<Event> queue_;
  std::vector<Event> next_;  // released by TapAt one snapshot later
  std::vector<TextEvent> textQueue_;
  std::vector<TextEvent> text_;
  bool textWanted_ = false;
  bool back_ = false;
  bool pressed_ = false;
  bool released_ = false;
  bool held_ = false;
  Vector2 position_;
  Vector2 pressPosition_;
  int width_ = 540;
  int height_ = 960;
};

}  // namespace engine
