#include "engine/ui/SafeArea.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Pixels to reference units under the rectangle's root (1 where there is none).
float PerPixel(const UiRect& rect) {
  const UiRoot* root = rect.Root();
  float s = root ? root->Scale() : 1.0f;
  return s > 0.0f ? 1.0f / s : 1.0f;
}
}  // namespace

float SafeArea::TopInset() const {
  const UiSystem* ui = GetEngine().Module<UiSystem>();
  UiRect* rect = Object().GetComponent<UiRect>();
  float px = ui && rect ? ui->SafeTop() * PerPixel(*rect) : 0.0f;
  return top ? px + extraTop : 0.0f;
}

float SafeArea::BottomInset() const {
  const UiSystem* ui = GetEngine().Module<UiSystem>();
  UiRect* rect = Object().GetComponent<UiRect>();
  float px = ui && rect ? ui->SafeBottom() * PerPixel(*rect) : 0.0f;
  return bottom ? px + extraBottom : 0.0f;
}

void SafeArea::Apply() {
  UiRect* rect = Object().GetComponent<UiRect>();
  if (!rect) return;
  float t = TopInset(), b = BottomInset();
  float dt = t - appliedTop_, db = b - appliedBottom_;
  if (dt == 0.0f && db == 0.0f) return;
  appliedTop_ = t;
  appliedBottom_ = b;
  Vector2 lo = rect->AnchorMin(), hi = rect->AnchorMax();
  Vector2 pos = rect->AnchoredPosition();
  if (lo.y == hi.y) {
    rect->SetAnchoredPosition({pos.x, pos.y + (lo.y >= 0.5f ? -dt : db)});
    return;
  }
  // Stretched: the edges that follow the parent's top or bottom move in. With the pivot at p,
  // the bottom edge sits at anchored - p * sizeDelta and the top edge above it by the size.
  float moveTop = hi.y >= 1.0f ? -dt : 0.0f;
  float moveBottom = lo.y <= 0.0f ? db : 0.0f;
  float p = rect->Pivot().y;
  Vector2 size = rect->SizeDelta();
  float grow = moveTop - moveBottom;
  rect->SetSizeDelta({size.x, size.y + grow});
  rect->SetAnchoredPosition({pos.x, pos.y + moveBottom + p * grow});
}

}  // namespace engine
