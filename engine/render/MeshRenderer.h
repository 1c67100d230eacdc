#pragma once

// Draws a mesh with a material at its object's world pose.
//
// Materials are per renderer on write: GetMaterial() gives this renderer its own copy of the
// shared material the first time it is called, so the changes affect no other renderer that
// shares the asset. Reading through CurrentMaterial() never copies.

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class MeshRenderer : public RenderComponent {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
      : mesh_(std::move(mesh)), shared_(std::move(material)) {}

  RenderKind Kind() const override { return RenderKind::Mesh; }

  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

  // The material as set on the renderer (possibly shared with others); setting one drops this
  // renderer's own copy.
  const std::shared_ptr<Material>& SharedMaterial() const { return shared_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material, copied from the shared one on the first call.
  Material& GetMaterial();
  // What is drawn: the own copy if there is one, else the shared material, else a plain white
  // lit default.
  const Material& CurrentMaterial() const;
  bool HasOwnMaterial() const { return own_ != nullptr; }

  // For a large opaque backdrop that other opaque meshes lie on or in front of (the ground under a
  // field): drawn after every other opaque mesh, so the depth test skips the pixels they cover
  // instead of shading them twice. Where it is nearer, it still wins as usual.
  bool drawBehindOpaque = false;

  // A soft dark disc on the ground (y = 0) below the object; radius 0 = from the mesh's
  // footprint and the object's scale.
  bool castBlobShadow = false;
  float blobShadowRadius = 0.0f;

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::shared_ptr<Material> shared_;
  std::unique_ptr<Material> own_;
};

}  // namespace engine
