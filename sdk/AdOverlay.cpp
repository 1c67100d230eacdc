/*
 * Builds and drops the test advert's widgets to match the ad network's state, which is read afresh
 * on every tick. OnTick treats the full-screen panel and the banner strip separately: it drops one
 * that is stale, builds one that is wanted and absent, and refreshes the countdown. Clicks travel
 * the other way, as CloseAd and ClickAd on the network; the click handlers touch no widget, so the
 * panel goes only when a later tick drops it.
 */
#include "sdk/AdOverlay.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "sdk/DesktopAdMediation.h"

namespace sdk {

namespace {
using engine::Color;
using engine::SceneObject;
using engine::TextAlignment;
using engine::Vector2;

// The root is made persistent, so OnTick has to drop it itself when the load count changes.
SceneObject* MakeRoot(engine::Engine& engine, const char* name) {
  SceneObject* root = engine.CreateObject(name);
  root->AddComponent<engine::UiRoot>();
  engine.MakePersistent(root);
  return root;
}

engine::TextLabel* MakeLabel(engine::Engine& engine, SceneObject* parent, const char* name,
                             const std::string& text, float size, Vector2 anchor, Vector2 box) {
  SceneObject* obj = engine.CreateObject(name, parent);
  auto* rect = obj->AddComponent<engine::UiRect>();
  rect->Place(anchor, Vector2(0.0f, 0.0f), box);
  auto* label = obj->AddComponent<engine::TextLabel>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetAlignment(TextAlignment::MiddleCenter);
  label->SetColor(Color::White());
  return label;
}

// The font size follows the button's height: a box 150 high gets 67.5, one 170 high gets 76.5.
engine::Button* MakeButton(engine::Engine& engine, SceneObject* parent, const char* name,
                           const std::string& text, Vector2 anchor, Vector2 offset, Vector2 box,
                           Color color) {
  SceneObject* obj = engine.CreateObject(name, parent);
  auto* rect = obj->AddComponent<engine::UiRect>();
  rect->Place(anchor, offset, box);
  obj->AddComponent<engine::ImageWidget>()->SetColor(color);
  auto* button = obj->AddComponent<engine::Button>();
  auto* label = MakeLabel(engine, obj, "Label", text, box.y * 0.45f, Vector2(0.5f, 0.5f), box);
  // The label has the same box as the button, so it must give up pointer input for clicks to reach
  // the button.
  label->SetPointerTarget(false);
  return button;
}
}  // namespace

// Held weakly so the overlay does not keep the network alive; once the network is gone, OnTick
// sees nothing to show and drops both panels.
AdOverlay::AdOverlay(std::weak_ptr<DesktopAdMediation> ads) : ads_(std::move(ads)) {}

AdOverlay* AdOverlay::Install(engine::Engine& engine, const std::shared_ptr<DesktopAdMediation>& ads) {
  SceneObject* obj = engine.CreateObject(OBJECT_NAME);
  engine.MakePersistent(obj);
  return obj->AddComponent<AdOverlay>(ads);
}

// Resetting the handle empties it at once, so the build test that follows in OnTick can make a
// replacement within the same tick.
void AdOverlay::Drop(engine::Handle<SceneObject>& obj) {
  if (SceneObject* o = obj.Get()) GetEngine().Destroy(o);
  obj.Reset();
}

void AdOverlay::BuildAdPanel() {
  engine::Engine& engine = GetEngine();
  SceneObject* root = MakeRoot(engine, AD_PANEL_NAME);
  SceneObject* backdrop = engine.CreateObject("Backdrop", root);
  backdrop->AddComponent<engine::UiRect>()->Stretch();
  // A pointer target over the whole screen: taps go to the advert, not to the game's UI below.
  backdrop->AddComponent<engine::ImageWidget>()->SetColor(Color(0.04f, 0.05f, 0.09f, 0.94f));
  MakeLabel(engine, backdrop, "Title", "TEST AD", 150.0f, Vector2(0.5f, 0.62f), Vector2(1000.0f, 220.0f));
  kind_ = MakeLabel(engine, backdrop, "Kind", "", 56.0f, Vector2(0.5f, 0.54f), Vector2(1000.0f, 90.0f));
  countdown_ =
      MakeLabel(engine, backdrop, "Countdown", "", 64.0f, Vector2(0.5f, 0.47f), Vector2(1000.0f, 100.0f));
  close_ = MakeButton(engine, backdrop, "Close", "X", Vector2(1.0f, 1.0f), Vector2(-100.0f, -100.0f),
                      Vector2(150.0f, 150.0f), Color(0.35f, 0.35f, 0.4f, 1.0f));
  click_ = MakeButton(engine, backdrop, "Click", "Learn more", Vector2(0.5f, 0.25f), Vector2(0.0f, 0.0f),
                      Vector2(720.0f, 170.0f), Color(0.16f, 0.52f, 0.95f, 1.0f));
  // The handlers capture this weak copy rather than the overlay, so they do not depend on the
  // overlay's lifetime, and a click after the network has gone does nothing.
  std::weak_ptr<DesktopAdMediation> ads = ads_;
  close_->AddOnClick([ads] {
    if (auto a = ads.lock()) a->CloseAd();
  });
  click_->AddOnClick([ads] {
    if (auto a = ads.lock()) a->ClickAd();
  });
  adPanel_ = root;
  // Remembers which scene load the panel belongs to; OnTick rebuilds it when the engine's count
  // has moved on.
  adPanelLoad_ = engine.LoadCount();
}

void AdOverlay::BuildBanner() {
  engine::Engine& engine = GetEngine();
  SceneObject* root = MakeRoot(engine, BANNER_NAME);
  SceneObject* strip = engine.CreateObject("Strip", root);
  auto* rect = strip->AddComponent<engine::UiRect>();
  // The anchors span the parent's full width along its bottom edge, so a size delta of 0 by 150
  // means full width and 150 high. The pivot on the strip's own lower edge makes it grow upwards
  // from there.
  rect->SetAnchors(Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f));
  rect->SetPivot(Vector2(0.5f, 0.0f));
  rect->SetSizeDelta(Vector2(0.0f, 150.0f));
  rect->SetAnchoredPosition(Vector2(0.0f, 0.0f));
  strip->AddComponent<engine::ImageWidget>()->SetColor(Color(0.12f, 0.12f, 0.14f, 0.96f));
  MakeLabel(engine, strip, "Label", "TEST BANNER", 56.0f, Vector2(0.5f, 0.5f), Vector2(1000.0f, 120.0f))
      ->SetPointerTarget(false);
  banner_ = root;
  bannerLoad_ = engine.LoadCount();
}

// Gives an empty string when no panel exists.
std::string AdOverlay::CountdownText() const {
  engine::TextLabel* label = countdown_.Get();
  return label ? label->Text() : std::string();
}

void AdOverlay::UpdateCountdown() {
  auto ads = ads_.lock();
  if (!ads || !ads->OnScreen()) return;
  bool rewarded = ads->OnScreen()->format == AdFormat::Rewarded;
  // Rounds up so that 0.3 seconds left still reads 1 and zero appears only at the end. The small
  // subtraction absorbs floating-point residue: 2.0000003 shows 2, not 3.
  int left = static_cast<int>(std::ceil(ads->Remaining() - 1e-6));
  if (auto* k = kind_.Get()) k->SetText(rewarded ? "Rewarded advert" : "Interstitial advert");
  std::string text;
  if (rewarded)
    text = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
  else
    text = left > 0 ? "Ends in " + std::to_string(left) + " s" : "Advert over";
  if (auto* c = countdown_.Get()) c->SetText(text);
}

void AdOverlay::OnTick() {
  auto ads = ads_.lock();
  bool adShown = ads && ads->OnScreen().has_value();
  bool bannerShown = ads && !ads->VisibleBanners().empty();
  int load = GetEngine().LoadCount();

  // Dropping comes before building so that a scene load is handled in one tick: with a panel
  // stamped 3 and a load count of 4, the old panel goes here and the next line builds one stamped
  // 4.
  if (!adShown || adPanelLoad_ != load) Drop(adPanel_);
  if (adShown && !adPanel_) BuildAdPanel();
  if (adShown) UpdateCountdown();

  // A full-screen advert keeps Back to itself, as it does on a phone, and does nothing with it:
  // it closes by its own control only, so that Back can neither cut a rewarded advert short
  // (losing its reward) nor reach the game underneath.
  if (adShown) GetEngine().GetInput().TakeBack();

  // The strip has its own stamp because it may have been built under a different load from the
  // panel.
  if (!bannerShown || bannerLoad_ != load) Drop(banner_);
  if (bannerShown && !banner_) BuildBanner();
}

}  // namespace sdk
