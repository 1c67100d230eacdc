#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  ColliderKind Kind() const override { return ColliderKind::Box; }
  // Full edge lengths in the object's local space.
  Vector3 Size() const { return size_; }
  void SetSize(Vector3 size);
  Vector3 ClosestPoint(Vector3 p) const override;

 private:
  Vector3 size_ = Vector3::One();
};

}  // namespace engine
