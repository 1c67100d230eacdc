#pragma once

// The percentage label of a slider: the text label on its own object shows the nearest whole
// percent of the value it is given (halves to even), such as "42%" for 0.42.

#include <string>

#include "engine/core/Engine.h"

namespace engine {
class TextLabel;
}

namespace game {

class SliderValuePass : public engine::Script {
 public:
  engine::Handle<engine::TextLabel> progress;  // found at start

  void OnStart() override;
  // Bound to the slider's value-changed notification. Before the start hook has found the
  // label there is nothing to show it on, and the call does nothing.
  void UpdateProgress(float content);

  static std::string Percent(float content);
};

}  // namespace game
