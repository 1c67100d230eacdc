#pragma once

#include <cstdint>

#include "engine/core/Handle.h"

namespace engine {

class Engine;
class SceneObject;

// Something attached to a scene object: a script, a collider, a renderer, a widget.
//
// Higher layers extend the runtime through the virtual notifications below; the core calls
// them at the moments documented on each, always on the main thread.
class Component : public EngineObject {
 public:
  ~Component() override = default;

  SceneObject& Object() const { return *object_; }
  Engine& GetEngine() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);

  // Marked for destruction: still readable until the next destruction point, but gets no hooks.
  bool IsMarkedForDestruction() const { return marked_; }
  uint64_t CreationSerial() const { return serial_; }

 protected:
  Component() = default;

  // After the component has been attached to its object (the object may be inactive).
  virtual void OnAttached() {}
  // After Enabled() changed.
  virtual void OnEnabledChanged() {}
  // After the object's active-in-hierarchy state changed.
  virtual void OnActiveChanged(bool activeInHierarchy) {}
  // After the object or one of its ancestors got a new parent (compound bodies re-evaluate).
  virtual void OnHierarchyChanged() {}
  // Right before the component is freed (destruction point or scene unload).
  virtual void OnDetached() {}

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool marked_ = false;
  uint64_t serial_ = 0;
};

}  // namespace engine
