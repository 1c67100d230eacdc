#include "engine/ui/Button.h"

#include <string>

#include "engine/core/Engine.h"

namespace engine {

void Button::OnPointerClick() {
  // A copy: a callback may add or clear callbacks, or destroy the button's object.
  auto callbacks = onClick_;
  Engine& engine = GetEngine();
  std::string hook = "click on \"" + Object().Name() + "\"";
  for (auto& fn : callbacks)
    if (fn) engine.SafeCall(nullptr, hook.c_str(), fn);
}

}  // namespace engine
