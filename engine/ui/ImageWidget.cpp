#include "engine/ui/ImageWidget.h"

#include <cmath>

namespace engine {

void ImageWidget::SetFillAmount(float f) {
  // NaN (0 / 0 in a script's ratio) shows as empty rather than poisoning the geometry.
  fillAmount_ = std::isnan(f) ? 0.0f : (f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f));
}

}  // namespace engine
