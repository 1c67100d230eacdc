/*
 * Runs one timed sequence that writes six texts to the label and ends 3 s after creation.
 */
#include "game/frontend/Dots.h"

#include "engine/ui/TextLabel.h"

namespace game {

using namespace engine;

void Dots::OnCreate() { StartSequence(Animate(), "Animate"); }

TimedSequence Dots::Animate() {
  static const char* const TEXTS[] = {".", ". .", ". . .", ".", ". .", ". . ."};
  for (const char* text : TEXTS) {
    Deref(Object().GetComponent<TextLabel>()).SetText(text);
    co_await WaitSeconds(STEP_SECONDS);
  }
}

}  // namespace game
