#pragma once

// A button. The click fires when a press that began on the button is released on it, in the UI
// events phase of that frame; pressing it and sliding off, or pressing elsewhere and releasing
// on it, does nothing. Callbacks run in the order they were added; each runs contained: one
// that throws is logged as an exception and the others still run.

#include <functional>
#include <vector>

#include "engine/ui/Control.h"

namespace engine {

class Button : public Control {
 public:
  void AddOnClick(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  void ClearOnClick() { onClick_.clear(); }
  size_t OnClickCount() const { return onClick_.size(); }

 protected:
  void OnPointerClick() override;

 private:
  std::vector<std::function<void()>> onClick_;
};

}  // namespace engine
