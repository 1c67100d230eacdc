/*
 * Smooths the frame time on each tick and draws it as text in the GUI pass.
 */
#include "game/frontend/FPSDisplay.h"

#include "engine/core/Format.h"
#include "engine/ui/UiSystem.h"

namespace game {

using namespace engine;

bool FPSDisplay::forcedOn = false;

// Moves a tenth of the way to the newest frame time: from 20 ms, a 30 ms frame gives 21 ms. It
// starts at 0, so the first readings are too low.
void FPSDisplay::OnTick() { deltaTime += (GetEngine().GetTime().UnscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Text(float deltaTime) {
  return Format("{0:0.0} ms ({1:0.} fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
}

void FPSDisplay::OnGui() {
  auto* ui = GetEngine().Module<UiSystem>();
  if (!ui) return;
  const Input& in = GetEngine().GetInput();
  int w = in.ScreenWidth(), h = in.ScreenHeight();
  // Two percent of the screen height in whole pixels: 1080 gives 21.
  int size = h * 2 / 100;
  ui->GuiLabel({0.0f, 0.0f, static_cast<float>(w), static_cast<float>(size)}, Text(deltaTime),
               static_cast<float>(size), Color::White(), TextAlignment::UpperLeft);
}

}  // namespace game
