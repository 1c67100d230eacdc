/*
 * Chooses between a renderer's own material, the shared one and a common default, copying only
 * when write access is asked for.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
const Material& DefaultMaterial() {
  static const Material material(Color::White(), Shading::Lit);
  return material;
}
}  // namespace

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  shared_ = std::move(material);
  own_.reset();
}

Material& MeshRenderer::GetMaterial() {
  // Copying the default too keeps writes out of the static instance that other renderers fall back
  // to.
  if (!own_) own_ = std::make_unique<Material>(shared_ ? *shared_ : DefaultMaterial());
  return *own_;
}

const Material& MeshRenderer::CurrentMaterial() const {
  if (own_) return *own_;
  if (shared_) return *shared_;
  return DefaultMaterial();
}

}  // namespace engine
