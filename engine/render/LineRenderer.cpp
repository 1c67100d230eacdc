/*
 * Edits a line's points by index, ignoring writes outside the list and answering such reads with
 * the origin.
 */
#include "engine/render/LineRenderer.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
  // A negative count would become a huge size_t in the resize.
  if (count < 0) count = 0;
  Vector3 fill = points_.empty() ? Vector3::Zero() : points_.back();
  points_.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index >= 0 && index < PositionCount()) points_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index >= 0 && index < PositionCount()) return points_[static_cast<size_t>(index)];
  return Vector3::Zero();
}

}  // namespace engine
