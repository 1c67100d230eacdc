/*
 * Implements the object tree: ownership, activation, component lists and cached world transforms.
 * Parents own their children, while the engine holds the roots and trades them through TakeRoot
 * and AdoptRoot. Local transforms are the source data; setters write them and mark the subtree
 * dirty, and the next world read recomputes the chain from the parent down. Changes to activation,
 * parenting or components also raise the engine's hierarchyVersion_ and are reported to components
 * or the engine through hooks.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"

namespace engine {

// Hands out 0, 1, 2 and so on up to MAX_KINDS - 1; a request past that ends the process.
int NextComponentKind() {
  // Type numbering, like typeid: the same for every engine of the run.
  static int next = 0;
  if (next >= MAX_KINDS) {
    std::fprintf(stderr, "More than %d listed component kinds; raise MAX_KINDS\n", MAX_KINDS);
    std::abort();
  }
  return next++;
}

// Goes through object_, which Attach sets only after the component has been constructed, so a
// component's constructor must not call this.
Engine& Component::GetEngine() const { return object_->GetEngine(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the hooks run, so they read the new state. Setting the same state again fires
  // nothing.
  enabled_ = on;
  OnEnabledChanged();
  if (IsKind<Script>()) object_->GetEngine().OnScriptEnabledChanged(static_cast<Script&>(*this));
}

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    engine_->GetLog().Warning("Layer " + std::to_string(layer) + " on \"" + name_ +
                              "\" is outside 0..31; keeping layer " + std::to_string(layer_));
    return;
  }
  if (layer_ == layer) return;
  layer_ = layer;
  // Physics re-files the object's colliders under the new layer.
  for (auto& c : components_) c->OnHierarchyChanged();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  std::vector<SceneObject*> changed;
  RefreshActive(changed);
  // An object whose parent is inactive can switch its own flag without any effective change; the
  // list is then empty and the engine isn't told.
  if (!changed.empty()) engine_->OnActivationChanged(changed, activeInHierarchy_);
}

// Recomputes the effective state parent first, since each child reads its parent's fresh
// activeInHierarchy_. Objects whose state flipped are appended to `changed`, so parents precede
// their children there.
void SceneObject::RefreshActive(std::vector<SceneObject*>& changed) {
  bool now = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    ++engine_->hierarchyVersion_;
    changed.push_back(this);
    for (auto& c : components_) c->OnActiveChanged(now);
  }
  for (auto& child : children_) child->RefreshActive(changed);
}

void SceneObject::NotifyHierarchyChanged() {
  for (auto& c : components_) c->OnHierarchyChanged();
  for (auto& child : children_) child->NotifyHierarchyChanged();
}

SceneObject& SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

SceneObject* SceneObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

// Follows one name per step: "Arm/Hand" looks for "Arm" among the direct children, then "Hand"
// under it. The first sibling with a matching name is taken without backtracking, so a second
// "Arm" that does hold "Hand" is not tried. An empty path gives nullptr.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<SceneObject*>(cur);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  // The walk starts at the parent, so an object is not its own descendant; SetParent tests that
  // case separately.
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent) {
  if (parent == parent_) return;
  if (parent == this || (parent && parent->IsDescendantOf(this))) {
    engine_->GetLog().Error("Cannot make \"" + name_ + "\" a child of its own descendant \"" + parent->name_ +
                            "\"; keeping its parent");
    return;
  }
  // The world pose has to be read while the old parent is still linked. These reads also leave the
  // object clean, so the MarkDirty below really reaches the subtree instead of returning early.
  Vector3 pos = Position();
  Quaternion rot = Rotation();
  Vector3 scale = LossyScale();

  ++engine_->hierarchyVersion_;
  // Take ownership out of the old place.
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](const auto& p) { return p.get() == this; });
    // Moved out before the erase, because erasing a slot that still owned the object would destroy
    // it in the middle of this call.
    self = std::move(*it);
    sib.erase(it);
  } else {
    self = engine_->TakeRoot(this);
  }

  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
    // Persistence belongs to roots: a child follows its root.
    persistent_ = false;
  } else {
    engine_->AdoptRoot(std::move(self));
  }

  // Keep the world pose. Under a singular parent the affected local components stay as they were.
  MarkDirty();
  SetPosition(pos);
  SetRotation(rot);
  if (parent) {
    Vector3 ps = parent->LossyScale();
    Vector3 ls = localScale_;
    // World scale is the per-axis product down the chain, so a world scale of 6 under a parent
    // scale of 2 needs a local 3.
    for (int i = 0; i < 3; ++i)
      if (std::fabs(ps[i]) > 1e-12f) ls[i] = scale[i] / ps[i];
    SetLocalScale(ls);
  } else {
    SetLocalScale(scale);
  }

  // Activation and hierarchy hooks run last, when links and pose are final.
  std::vector<SceneObject*> changed;
  RefreshActive(changed);
  NotifyHierarchyChanged();
  if (!changed.empty()) engine_->OnActivationChanged(changed, activeInHierarchy_);
}

void SceneObject::MarkDirty() {
  if (worldDirty_) return;  // a dirty object's whole subtree is already dirty
  worldDirty_ = true;
  for (auto& c : children_) c->MarkDirty();
}

void SceneObject::UpdateWorldNow() const {
  if (parent_) {
    // Cleaning the parent first keeps the rule MarkDirty relies on: a clean object never sits
    // under a dirty one. The recursion stops at the first clean ancestor.
    parent_->UpdateWorld();
    Vector3 ps = parent_->worldScale_;
    worldPos_ = parent_->worldPos_ + parent_->worldRot_ * Vector3::Scale(ps, localPos_);
    worldRot_ = (parent_->worldRot_ * localRot_).Normalized();
    worldScale_ = Vector3::Scale(ps, localScale_);
  } else {
    worldPos_ = localPos_;
    worldRot_ = localRot_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

void SceneObject::SetLocalPosition(Vector3 p) {
  localPos_ = p;
  MarkDirty();
}

void SceneObject::SetLocalRotation(Quaternion q) {
  localRot_ = q.Normalized();
  MarkDirty();
}

void SceneObject::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}

// Undoes the parent's translation, rotation and scale in that order. With an unrotated parent at x
// = 10 and scale 2, a target x of 14 gives rel 4 and local 2. An axis with a parent scale near
// zero can't be solved and keeps its old local value.
void SceneObject::SetPosition(Vector3 p) {
  if (!parent_) {
    SetLocalPosition(p);
    return;
  }
  parent_->UpdateWorld();
  Vector3 rel = parent_->worldRot_.Inverse() * (p - parent_->worldPos_);
  Vector3 ps = parent_->worldScale_;
  Vector3 local = localPos_;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(ps[i]) > 1e-12f) local[i] = rel[i] / ps[i];
  SetLocalPosition(local);
}

void SceneObject::SetRotation(Quaternion q) {
  if (!parent_) {
    SetLocalRotation(q);
    return;
  }
  parent_->UpdateWorld();
  // World rotation is parent * local, so the parent's inverse must multiply from the left.
  SetLocalRotation(parent_->worldRot_.Inverse() * q);
}

void SceneObject::RotateLocal(Vector3 axis, float deg) {
  SetLocalRotation(localRot_ * Quaternion::AngleAxis(deg, axis));
}

Matrix4 SceneObject::LocalToWorld() const {
  UpdateWorld();
  return Matrix4::TRS(worldPos_, worldRot_, worldScale_);
}

Vector3 SceneObject::TransformPoint(Vector3 local) const {
  UpdateWorld();
  return worldPos_ + worldRot_ * Vector3::Scale(worldScale_, local);
}

Vector3 SceneObject::InverseTransformPoint(Vector3 world) const {
  UpdateWorld();
  Vector3 rel = worldRot_.Inverse() * (world - worldPos_);
  // A collapsed axis yields 0 rather than a division by almost zero.
  for (int i = 0; i < 3; ++i) rel[i] = std::fabs(worldScale_[i]) > 1e-12f ? rel[i] / worldScale_[i] : 0.0f;
  return rel;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner must be set before the engine is notified, as GetEngine() on the component goes
  // through it.
  raw->object_ = this;
  components_.push_back(std::move(c));
  ++engine_->hierarchyVersion_;
  kinds_ |= raw->kinds_;
  engine_->OnComponentAttached(*raw);
}

// Rebuilds the mask from scratch: another component may share a kind, so one component's bits
// can't simply be cleared.
void SceneObject::RefreshKinds() {
  kinds_ = 0;
  for (const auto& c : components_) kinds_ |= c->kinds_;
}

}  // namespace engine
