#include "game/scene/BannerRoom.h"

#include "engine/ui/SafeArea.h"
#include "integration/ads/IAdsService.h"
#include "integration/bootstrap/IntegrationSubsystem.h"

namespace game {

using Qel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem;

void BannerRoom::Apply() {
  engine::SafeArea* safe = area.Get();
  if (!safe) return;
  IntegrationSubsystem* layer = IntegrationSubsystem::Instance();
  auto* ads = layer ? layer->AdsService() : nullptr;
  safe->extraBottom = ads && ads->BannerShown() ? HEIGHT : 0.0f;
  // Straight away, so the bar is not a frame late whichever script ticks first.
  safe->Apply();
}

}  // namespace game
