/*
 * Turns a slider's value into percent text and writes it to the label found at start.
 */
#include "game/frontend/SliderValuePass.h"

#include "engine/core/Format.h"
#include "engine/ui/TextLabel.h"

namespace game {

using namespace engine;

void SliderValuePass::OnStart() { progress = Object().GetComponent<TextLabel>(); }

std::string SliderValuePass::Percent(float content) {
  // 0.426 gives 42.6, which rounds to "43%"; nothing is clamped, so 1.2 gives "120%".
  return ToText(Mathf::RoundToInt(100.0f * content)) + "%";
}

void SliderValuePass::UpdateProgress(float content) {
  if (TextLabel* label = progress.Get()) label->SetText(Percent(content));
}

}  // namespace game
