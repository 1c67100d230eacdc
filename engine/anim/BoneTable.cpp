/*
 * Turns rows of bone data into scene objects, scaling lengths stored for the reference height to
 * the height asked for, both in single lookups and when the whole skeleton is built.
 */
#include "engine/anim/BoneTable.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

BoneTable::BoneTable(std::vector<BoneRow> rows, float referenceHeight, float rootHeight)
    : rows_(std::move(rows)), referenceHeight_(referenceHeight), rootHeight_(rootHeight) {
  // BuildSkeleton creates the bones in row order, so a parent must come first.
  for (size_t i = 1; i < rows_.size(); ++i)
    assert(rows_[i].parent >= 0 && static_cast<size_t>(rows_[i].parent) < i);
}

// With a reference height of 1.8, a figure of 0.9 gets half of each offset: 0.42 becomes 0.21.
Vector3 BoneTable::RestOffset(int bone, float height) const {
  return Row(bone).offset * (height / referenceHeight_);
}

Vector3 BoneTable::TipOffset(int bone, float height) const {
  return Row(bone).tip * (height / referenceHeight_);
}

float BoneTable::RootHeight(float height) const { return rootHeight_ * (height / referenceHeight_); }

std::vector<SceneObject*> BoneTable::BuildSkeleton(SceneObject& root, float height) const {
  std::vector<SceneObject*> bones(rows_.size(), nullptr);
  Engine& engine = root.GetEngine();
  for (int i = 0; i < Count(); ++i) {
    // Row 0 goes under the given root whatever its parent field says; later rows find their parent
    // already created.
    SceneObject* parent = i == 0 ? &root : bones[static_cast<size_t>(Parent(i))];
    SceneObject* o = engine.CreateObject(Name(i), parent);
    o->SetLocalPosition(RestOffset(i, height));
    bones[static_cast<size_t>(i)] = o;
  }
  return bones;
}

}  // namespace engine
