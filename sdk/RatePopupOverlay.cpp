/*
 * Shows a star-rating panel while the desktop popup is visible and removes it when it is not.
 * OnTick drives this by comparing the popup's state with the panel and calling Build when one is
 * missing. A star press goes through Pick, which stores the choice in stars_ and recolours the
 * controls. Send and later only tell the popup; the panel goes on a later tick, once the popup
 * reports that it is hidden. The popup is held weakly, and one that has expired counts as hidden.
 */
#include "sdk/RatePopupOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "sdk/DesktopRatePopup.h"

namespace sdk {

namespace {
using engine::Color;
using engine::SceneObject;
using engine::TextAlignment;
using engine::Vector2;

const Color STAR_ON = Color(1.0f, 0.8f, 0.2f, 1.0f);
const Color STAR_OFF = Color(0.35f, 0.38f, 0.46f, 1.0f);
const Color SEND = Color(0.16f, 0.52f, 0.95f, 1.0f);
const Color SEND_IDLE = Color(0.25f, 0.3f, 0.4f, 1.0f);

// A white five-pointed star on a clear ground, drawn once per engine into its assets.
const engine::Sprite* StarSprite(engine::Engine& engine) {
  static constexpr const char* PATH = "Generated/RatePopupStar";
  if (const engine::Sprite* s = engine.GetAssets().AddedSprite(PATH)) return s;
  constexpr int SIZE = 64, SAMPLES = 4;
  constexpr float PI = 3.14159265f;
  float vx[10], vy[10];
  // Ten corners, 36 degrees apart, alternate between radius 31 and radius 13. Corner 0 is at (32,
  // 3) and corner 1 at about (39.6, 23.5). The centre is at y 34 because the star reaches 31 up
  // but only about 25 down, which places it near the middle of the 64 rows.
  for (int i = 0; i < 10; ++i) {
    float a = -PI / 2.0f + static_cast<float>(i) * PI / 5.0f;  // rows run top-down: the first point is up
    float r = i % 2 ? 13.0f : 31.0f;
    vx[i] = 32.0f + r * std::cos(a);
    vy[i] = 34.0f + r * std::sin(a);
  }
  // Even-odd test: counts the edges that a ray going right from the point crosses, and an odd
  // count means inside. j trails i and starts at 9 so that the closing edge is included. An edge
  // counts only if its ends lie on different sides of y, which also keeps horizontal edges away
  // from the division.
  auto inside = [&](float x, float y) {
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++)
      if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) in = !in;
    return in;
  };
  // Every byte starts at 255, so the colour is white throughout and only alpha, written below,
  // carries the shape.
  std::vector<uint8_t> rgba(static_cast<size_t>(SIZE * SIZE * 4), 255);
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) {
      // Sixteen sample points per pixel smooth the outline: 16 hits give alpha 255, 8 give 127 and
      // none gives 0.
      int hits = 0;
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx)
          hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SAMPLES,
                         static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SAMPLES);
      rgba[static_cast<size_t>((y * SIZE + x) * 4 + 3)] =
          static_cast<uint8_t>(hits * 255 / (SAMPLES * SAMPLES));
    }
  engine.GetAssets().AddSprite(PATH, SIZE, SIZE, std::move(rgba));
  return engine.GetAssets().GetSprite(PATH);
}

SceneObject* MakeRect(engine::Engine& engine, SceneObject* parent, const char* name, Vector2 anchor,
                      Vector2 offset, Vector2 box) {
  SceneObject* obj = engine.CreateObject(name, parent);
  obj->AddComponent<engine::UiRect>()->Place(anchor, offset, box);
  return obj;
}

engine::TextLabel* MakeLabel(engine::Engine& engine, SceneObject* parent, const char* name,
                             const std::string& text, float size, Vector2 anchor, Vector2 offset,
                             Vector2 box) {
  auto* label = MakeRect(engine, parent, name, anchor, offset, box)->AddComponent<engine::TextLabel>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetAlignment(TextAlignment::MiddleCenter);
  label->SetColor(Color::White());
  return label;
}

engine::Button* MakeButton(engine::Engine& engine, SceneObject* parent, const char* name,
                           const std::string& text, Vector2 offset, Vector2 box, Color color) {
  SceneObject* obj = MakeRect(engine, parent, name, Vector2(0.5f, 0.5f), offset, box);
  obj->AddComponent<engine::ImageWidget>()->SetColor(color);
  auto* button = obj->AddComponent<engine::Button>();
  // The label covers the whole button, so it is no pointer target and presses reach the button.
  // The font follows the height: a box 130 high gives 54.6.
  MakeLabel(engine, obj, "Label", text, box.y * 0.42f, Vector2(0.5f, 0.5f), Vector2(0.0f, 0.0f), box)
      ->SetPointerTarget(false);
  return button;
}
}  // namespace

RatePopupOverlay::RatePopupOverlay(std::weak_ptr<DesktopRatePopup> popup) : popup_(std::move(popup)) {}

RatePopupOverlay* RatePopupOverlay::Install(engine::Engine& engine,
                                            const std::shared_ptr<DesktopRatePopup>& popup) {
  SceneObject* obj = engine.CreateObject(OBJECT_NAME);
  engine.MakePersistent(obj);
  return obj->AddComponent<RatePopupOverlay>(popup);
}

engine::Button* RatePopupOverlay::Star(int k) const {
  // Null for a number outside 1 to 5 and before the first Build, so callers have to check.
  return k >= 1 && k <= STARS ? starButtons_[k - 1].Get() : nullptr;
}

void RatePopupOverlay::Build() {
  engine::Engine& engine = GetEngine();
  SceneObject* root = engine.CreateObject(PANEL_NAME);
  root->AddComponent<engine::UiRoot>();
  // Persistent, so OnTick and not the scene load decides when the panel goes.
  engine.MakePersistent(root);
  SceneObject* backdrop = engine.CreateObject("Backdrop", root);
  backdrop->AddComponent<engine::UiRect>()->Stretch();
  // A pointer target over the whole screen: nothing below takes a press while it is up.
  backdrop->AddComponent<engine::ImageWidget>()->SetColor(Color(0.0f, 0.0f, 0.0f, 0.6f));
  SceneObject* card =
      MakeRect(engine, backdrop, "Card", Vector2(0.5f, 0.5f), Vector2(0.0f, 0.0f), Vector2(900, 660));
  card->AddComponent<engine::ImageWidget>()->SetColor(Color(0.96f, 0.96f, 0.98f, 1.0f));
  engine::TextLabel* title = MakeLabel(engine, card, "Title", "ENJOYING THE GAME?", 64.0f,
                                       Vector2(0.5f, 1.0f), Vector2(0.0f, -110.0f), Vector2(860, 100));
  title->SetColor(Color(0.1f, 0.12f, 0.2f, 1.0f));
  engine::TextLabel* ask = MakeLabel(engine, card, "Ask", "Tap a star to rate it", 44.0f, Vector2(0.5f, 1.0f),
                                     Vector2(0.0f, -200.0f), Vector2(860, 70));
  ask->SetColor(Color(0.3f, 0.33f, 0.42f, 1.0f));
  const engine::Sprite* star = StarSprite(engine);
  for (int k = 1; k <= STARS; ++k) {
    std::string name = "Star" + std::to_string(k);
    // Centres lie 150 apart around the third star: k = 1 gives x -300, 3 gives 0 and 5 gives 300.
    // With boxes 130 wide, 20 is left between neighbours.
    SceneObject* s = MakeRect(engine, card, name.c_str(), Vector2(0.5f, 0.5f),
                              Vector2(static_cast<float>(k - 3) * 150.0f, -5.0f), Vector2(130, 130));
    auto* img = s->AddComponent<engine::ImageWidget>();
    img->SetSprite(star);
    img->SetColor(STAR_OFF);
    auto* b = s->AddComponent<engine::Button>();
    // The handler goes through a handle, so a press does nothing once the overlay is gone.
    engine::Handle<RatePopupOverlay> self(this);
    b->AddOnClick([self, k] {
      if (RatePopupOverlay* o = self.Get()) o->Pick(k);
    });
    starButtons_[k - 1] = b;
  }
  later_ = MakeButton(engine, card, "Later", "LATER", Vector2(-190.0f, -190.0f), Vector2(320, 130),
                      Color(0.55f, 0.58f, 0.65f, 1.0f));
  send_ = MakeButton(engine, card, "Send", "SEND", Vector2(190.0f, -190.0f), Vector2(320, 130), SEND_IDLE);
  std::weak_ptr<DesktopRatePopup> popup = popup_;
  engine::Handle<RatePopupOverlay> self(this);
  later_->AddOnClick([popup] {
    if (auto p = popup.lock()) p->Dismiss();
  });
  send_->AddOnClick([popup, self] {
    RatePopupOverlay* o = self.Get();
    // The stars are read at the time of the press, not when the panel was built, and zero is
    // refused here as well as by the inactive button.
    if (auto p = popup.lock(); p && o && o->stars_ > 0) p->Send(o->stars_);
  });
  panel_ = root;
  // Remembers which scene load the panel belongs to; OnTick rebuilds it when the count differs.
  panelLoad_ = engine.LoadCount();
  // Paints the current choice: after a rebuild for a scene load the stars picked earlier light up
  // again, while on a fresh showing stars_ is 0 and send starts inactive.
  Pick(stars_);
}

void RatePopupOverlay::Pick(int k) {
  // Zero is allowed and means no choice. With k = 3, stars 1 to 3 light up and 4 and 5 go dim.
  stars_ = std::clamp(k, 0, STARS);
  for (int i = 1; i <= STARS; ++i)
    if (engine::Button* b = Star(i))
      b->Object().GetComponent<engine::ImageWidget>()->SetColor(i <= stars_ ? STAR_ON : STAR_OFF);
  if (engine::Button* s = send_.Get()) {
    // Nothing to send before a star is picked.
    s->SetInteractable(stars_ > 0);
    s->Object().GetComponent<engine::ImageWidget>()->SetColor(stars_ > 0 ? SEND : SEND_IDLE);
  }
}

void RatePopupOverlay::OnTick() {
  // The locked pointer is held for the whole tick, so the popup can't expire between the check and
  // Dismiss.
  auto popup = popup_.lock();
  bool shown = popup && popup->Visible();
  // A panel is dropped when the popup is hidden or when a scene was loaded since it was built. In
  // the second case Build runs further down in the same tick.
  if (!shown || panelLoad_ != GetEngine().LoadCount()) {
    if (SceneObject* p = panel_.Get()) GetEngine().Destroy(p);
    // Cleared here so that the check below finds no panel, whenever Destroy does its work.
    panel_.Reset();
  }
  if (!shown) stars_ = 0;  // the next time it comes up, nothing is picked
  if (shown && !panel_) Build();
  // Back is "later", as a phone's rating dialog takes it.
  if (shown && GetEngine().GetInput().BackPressed()) {
    GetEngine().GetInput().TakeBack();
    popup->Dismiss();
  }
}

}  // namespace sdk
