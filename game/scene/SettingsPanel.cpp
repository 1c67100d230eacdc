#include "game/scene/SettingsPanel.h"

#include "engine/core/Preferences.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/FPSDisplay.h"

namespace game {

using namespace engine;

bool SettingsPanel::OverlayWanted(Engine& e) {
  return FPSDisplay::forcedOn || e.Prefs().GetInt(FRAME_TIME_OVERLAY) == 1;
}

void SettingsPanel::SetOverlay(bool on) {
  if (FPSDisplay* fps = overlay.Get()) fps->SetEnabled(on);
  GetEngine().Prefs().SetInt(FRAME_TIME_OVERLAY, on ? 1 : 0);
}

void SettingsPanel::Save() { GetEngine().Prefs().Flush(); }

}  // namespace game
