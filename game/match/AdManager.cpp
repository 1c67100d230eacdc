/*
 * Links the game to the ads service and the rate popup. Creation registers two methods by name,
 * installs the callbacks and applies a stored rating. Later ad calls look the service up again and
 * show nothing when there is none or no video is ready. A rewarded video ends in ReviveCallback,
 * which hands over to LevelManager.
 */
#include "game/match/AdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/UrlOpener.h"
#include "game/match/GameServices.h"
#include "game/match/LevelManager.h"
#include "game/scene/GameSounds.h"
#include "integration/ads/IAdsService.h"
#include "integration/analytics/LevelInfo.h"
#include "integration/bootstrap/IntegrationSubsystem.h"

namespace game {

using namespace engine;

namespace {
using Qel::Client::Integration::Runtime::Ads::IAdsService;
using Qel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem;

// Null without the integration layer or its service, so callers check the result before use.
IAdsService* Ads() {
  IntegrationSubsystem* layer = IntegrationSubsystem::Instance();
  return layer ? layer->AdsService() : nullptr;
}
}  // namespace

void AdManager::OnCreate() {
  RegisterMethod("TOS", [this] { TOS(); });
  RegisterMethod("PrivacyPolicy", [this] { PrivacyPolicy(); });
  // The popup's send action: remember the rating before the package handles it its own way.
  if (RatePopup* rate = GameServices::Rate(GetEngine())) {
    // The engine is captured, not this script: the popup is held by an engine module and can
    // outlast the scene, so the callback looks for the AdManager present when the rating arrives.
    Engine* e = &GetEngine();
    rate->SetOnRatingSent([e](int) {
      e->Prefs().SetInt("RateBtn", 1);
      e->Prefs().Flush();
      if (AdManager* am = e->FindFirst<AdManager>()) am->UpdateRateBtn();
    });
  }
  // A full-screen advert has the sound of its own.
  if (IAdsService* ads = Ads()) {
    Engine* e = &GetEngine();
    ads->SetOnMuteGame([e](bool mute) { GameSounds::MuteForAdvert(*e, mute); });
  }
  // Covers a rating stored before this load; the callback above covers one sent during it.
  UpdateRateBtn();
}

void AdManager::UpdateRateBtn() {
  if (GetEngine().Prefs().GetInt("RateBtn") == 1)
    if (SceneObject* b = RateBtn.Get()) b->SetActive(false);
}

bool AdManager::IsInterReady() {
  IAdsService* ads = Ads();
  return ads && ads->IsInterstitialVideoReady();
}

void AdManager::ShowInter(const std::string& place, const LevelInfo& li) {
  IAdsService* ads = Ads();
  // Readiness is tested again here, so a caller may skip IsInterReady; an interstitial passes null
  // where ShowRewarded passes its reward callback.
  if (ads && ads->IsInterstitialVideoReady()) ads->ShowVideo(false, place, li, nullptr, false);
}

bool AdManager::IsRewardedReady() {
  IAdsService* ads = Ads();
  return ads && ads->IsRewardVideoReady();
}

void AdManager::ShowRewarded(const std::string& place, const LevelInfo& li) {
  IAdsService* ads = Ads();
  if (!ads || !ads->IsRewardVideoReady()) return;
  // The reward may come after this scene is gone (the player left during the advert).
  Handle<AdManager> self(this);
  ads->ShowVideo(
      true, place, li,
      [self] {
        if (AdManager* am = self.Get()) am->ReviveCallback();
      },
      false);
}

void AdManager::ReviveCallback() {
  // Looked up when the reward arrives; with no LevelManager in the scene the reward has no effect.
  if (LevelManager* lm = GetEngine().FindFirst<LevelManager>()) lm->SetLoseTakeBacktext();
}

void AdManager::TOS() { PrivacyPolicy(); }

void AdManager::PrivacyPolicy() {
  if (!privacyPolicyUrl.empty()) GetEngine().Urls().Open(privacyPolicyUrl);
}

}  // namespace game
