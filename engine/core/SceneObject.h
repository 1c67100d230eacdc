#pragma once

// Scene objects: a hierarchy with names, layers, activation, components and transforms.
//
// Local and world transforms are always consistent: a read straight after a write, or after a
// parent moved, sees the new pose (world values are cached and recomputed lazily on read).

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;

class SceneObject : public EngineObject {
 public:
  ~SceneObject() override;

  Engine& GetEngine() const { return *engine_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int HideFlags() const { return hideFlags_; }
  void SetHideFlags(int mask) { hideFlags_ = mask; }

  // Activation. SetActive writes the own flag; disable hooks of the subtree run inside the call.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  bool IsMarkedForDestruction() const { return marked_; }
  bool IsPersistent() const { return persistent_; }

  // Hierarchy.
  SceneObject* Parent() const { return parent_; }
  // Re-parents keeping the world pose; nullptr detaches and makes this a root object.
  void SetParent(SceneObject* parent);
  void Detach() { SetParent(nullptr); }
  SceneObject& Root();
  bool IsRoot() const { return parent_ == nullptr; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject* Child(int index) const;
  // Direct children by name, or a "/"-separated path through direct children; inactive
  // children are found.
  SceneObject* FindChild(std::string_view nameOrPath) const;
  bool IsDescendantOf(const SceneObject* ancestor) const;

  // Local transform.
  Vector3 LocalPosition() const { return localPos_; }
  Quaternion LocalRotation() const { return localRot_; }
  Vector3 LocalScale() const { return localScale_; }
  Vector3 LocalEulerAngles() const { return localRot_.EulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

  // World transform.
  Vector3 Position() const {
    UpdateWorld();
    return worldPos_;
  }
  Quaternion Rotation() const {
    UpdateWorld();
    return worldRot_;
  }
  Vector3 LossyScale() const {
    UpdateWorld();
    return worldScale_;
  }
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  // q <- q * angleAxis(deg, axis): a turn about the object's own axis.
  void RotateLocal(Vector3 axis, float deg);
  void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }

  Matrix4 LocalToWorld() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // On this object only, active or not.
  template <class T>
  T* GetComponent() const {
    if constexpr (ListedKind<T>) {
      if (!(kinds_ & KindBit<T>())) return nullptr;
    }
    for (const auto& c : components_)
      if (T* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (T* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  // Whether a component of the listed kind is on this object: one bit test.
  template <ListedKind T>
  bool HasKind() const {
    return (kinds_ & KindBit<T>()) != 0;
  }
  // The component as a T, or nullptr: a bit test for listed kinds, a cast for the others.
  template <class T>
  static T* As(Component* c) {
    if constexpr (ListedKind<T>)
      return c->IsKind<T>() ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  template <class T>
  static const T* As(const Component* c) {
    return As<T>(const_cast<Component*>(c));
  }
  // Self first, then descendants depth-first in sibling order; only objects active in the
  // hierarchy unless includeInactive. The component's own enabled flag is not considered.
  template <class T>
  T* GetComponentInHierarchy(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInHierarchy<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInHierarchy(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInHierarchy<T>(out, includeInactive);
    return out;
  }
  // The first component of a kind on this object or its ancestors.
  template <class T>
  T* GetComponentInParents() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }

 private:
  friend class Engine;
  SceneObject(Engine& engine, std::string name);

  template <class T>
  void CollectInHierarchy(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (T* t = As<T>(c.get())) out.push_back(t);
    for (const auto& child : children_) child->CollectInHierarchy<T>(out, includeInactive);
  }

  void Attach(std::unique_ptr<Component> c);
  void RefreshKinds();
  void MarkDirty();
  // Brings the cached world pose up to date; the check is inline, as most reads find it so.
  void UpdateWorld() const {
    if (worldDirty_) UpdateWorldNow();
  }
  void UpdateWorldNow() const;
  void RefreshActive(std::vector<SceneObject*>& changed);
  void NotifyHierarchyChanged();

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int hideFlags_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool marked_ = false;
  bool persistent_ = false;

  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  KindMask kinds_ = 0;  // union of the listed kinds of components_

  Vector3 localPos_;
  Quaternion localRot_;
  Vector3 localScale_ = Vector3::One();
  mutable bool worldDirty_ = true;
  mutable Vector3 worldPos_;
  mutable Quaternion worldRot_;
  mutable Vector3 worldScale_ = Vector3::One();
};

}  // namespace engine
