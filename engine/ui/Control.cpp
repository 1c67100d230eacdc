/*
 * Makes sure a control's object has a UiRect and works out from flags and panel groups whether it
 * takes input.
 */
#include "engine/ui/Control.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Control::OnAttached() {
  if (!Object().GetComponent<UiRect>()) Object().AddComponent<UiRect>();
}

// Relies on the rect that OnAttached ensured.
UiRect& Control::Rect() const { return *Object().GetComponent<UiRect>(); }

bool Control::IsInteractive() const {
  if (!Enabled() || !interactable_ || IsMarkedForDestruction() || !Object().ActiveInHierarchy()) return false;
  PanelGroup::Combined g = PanelGroup::For(Object());
  return g.interactable && g.blocksInput;
}

}  // namespace engine
