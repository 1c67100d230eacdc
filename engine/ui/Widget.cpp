/*
 * Attaching ensures the object has the rectangle that Rect() looks up afresh each call.
 */
#include "engine/ui/Widget.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Widget::OnAttached() {
  if (!Object().GetComponent<UiRect>()) Object().AddComponent<UiRect>();
}

// Needs OnAttached() to have run: the pointer is dereferenced without a null check.
UiRect& Widget::Rect() const { return *Object().GetComponent<UiRect>(); }

}  // namespace engine
