/*
 * Holds a panel's alpha and input switches and, in For, folds those of the enabled groups from an
 * object up to its root into one result.
 */
#include "engine/ui/PanelGroup.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

void PanelGroup::SetAlpha(float a) {
  // NaN would poison every product below the group; treat it as hidden.
  alpha_ = std::isnan(a) ? 0.0f : (a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a));
}

void PanelGroup::OnAttached() {
  if (!Object().GetComponent<UiRect>()) Object().AddComponent<UiRect>();
}

PanelGroup::Combined PanelGroup::For(const SceneObject& obj) {
  Combined out;
  for (const SceneObject* o = &obj; o; o = o->Parent()) {
    if (!o->HasKind<PanelGroup>()) continue;
    for (const auto& c : o->Components()) {
      auto* g = SceneObject::As<PanelGroup>(c.get());
      if (!g || !g->Enabled()) continue;
      // Nested groups at 0.5 and 0.4 give 0.2; with no enabled group the defaults of 1 and true
      // stand.
      out.alpha *= g->alpha_;
      out.interactable = out.interactable && g->interactable_;
      out.blocksInput = out.blocksInput && g->blocksInput_;
    }
  }
  return out;
}

}  // namespace engine
