#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "engine/core/Handle.h"

namespace engine {

class Engine;
class SceneObject;
class Component;

// Listed kinds: the component classes the runtime steps or looks up on every frame (scripts,
// UI rectangles and widgets, render components, ...). The engine keeps the live components of
// each listed kind in creation order, and a scene object knows which kinds it holds, so neither
// needs a cast per component. A class joins by declaring `using ListedAs = Self;` and calling
// JoinKind<Self>() in its constructor; a subclass that does not declare its own ListedAs is
// found through its base's list only. At most MAX_KINDS classes can be listed.
using KindMask = uint64_t;
constexpr int MAX_KINDS = 64;

int NextComponentKind();

template <class T>
concept ListedKind = std::derived_from<T, Component> && requires {
  typename T::ListedAs;
} && std::same_as<typename T::ListedAs, std::remove_cv_t<T>>;

template <class T>
int KindNumber() {
  static const int id = NextComponentKind();
  return id;
}

// A small number per listed class, the same for the whole run (const or not).
template <ListedKind T>
int KindOf() {
  return KindNumber<typename T::ListedAs>();
}

template <ListedKind T>
KindMask KindBit() {
  return KindMask{1} << KindOf<T>();
}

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

  // The listed kinds this component belongs to (its class and listed bases).
  KindMask Kinds() const { return kinds_; }
  template <ListedKind T>
  bool IsKind() const {
    return (kinds_ & KindBit<T>()) != 0;
  }

 protected:
  Component() = default;
  // Constructors only: the lists are filled when the component is attached.
  template <ListedKind T>
  void JoinKind() {
    kinds_ |= KindBit<T>();
  }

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
  bool leaving_ = false;  // being torn down: dropped from the engine's lists in one sweep
  KindMask kinds_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace engine
