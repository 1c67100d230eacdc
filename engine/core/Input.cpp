/*
 * Collects raw pointer and text events in queues and, on each Snapshot, turns them into the state
 * that one frame reads. Pointer events are applied in order, so the pressed and released flags sum
 * up the batch, while the held flag and position carry over between frames.
 */
#include "engine/core/Input.h"

namespace engine {

void Input::PointerDown(Vector2 p) { queue_.push_back({Kind::Down, p}); }
void Input::PointerUp(Vector2 p) { queue_.push_back({Kind::Up, p}); }
void Input::PointerMove(Vector2 p) { queue_.push_back({Kind::Move, p}); }

void Input::TapAt(Vector2 p) {
  queue_.push_back({Kind::Down, p});
  next_.push_back({Kind::Up, p});
}

void Input::TypeText(std::string_view utf8) {
  if (!utf8.empty()) textQueue_.push_back({std::string(utf8), Key::None});
}

void Input::PressKey(Key key) {
  if (key != Key::None) textQueue_.push_back({std::string(), key});
}

void Input::Snapshot() {
  text_ = std::move(textQueue_);
  textQueue_.clear();
  back_ = false;
  for (const TextEvent& t : text_)
    if (t.key == Key::Escape) back_ = true;
  if (observer_) observer_(queue_, text_);
  pressed_ = false;
  released_ = false;
  for (const Event& e : queue_) {
    position_ = e.p;
    switch (e.kind) {
      case Kind::Down:
        // A second press while held (two fingers) is not a new primary press.
        if (!held_) {
          pressed_ = true;
          pressPosition_ = e.p;
        }
        held_ = true;
        break;
      case Kind::Up:
        if (held_) released_ = true;
        held_ = false;
        break;
      case Kind::Move: break;
    }
  }
  // Releases deferred by TapAt lead the next batch, so a tap reads as pressed in one frame and
  // released in the next.
  queue_ = std::move(next_);
  next_.clear();
}

}  // namespace engine
