#pragma once

// Private to the renderer's sources (Renderer*.cpp). GL names are held as plain unsigned ints so
// that this header needs no GL header.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

// Compiles and links a program from its two sources; 0, with the reason logged, if either fails.
// fullPrecision: the fragment stage's default float precision is raised from mediump to highp
// (see Renderer::FullPrecisionFragments).
unsigned Link(Log& log, const char* vs, const char* fs, const char* name, bool fullPrecision = false);

class Camera;
class LineRenderer;
class Light;
class Mesh;
class MeshRenderer;
class ParticleEffect;
class Trail;

struct Renderer::Impl {
  explicit Impl(Engine& e) : engine(e) {}

  struct MeshProgram {
    unsigned id = 0;
    bool tried = false;  // linked or failed once: never linked twice
    int model = -1, viewProj = -1, normalMat = -1, color = -1, emission = -1, mode = -1, useTex = -1,
        tex = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1, cameraPos = -1, fogColor = -1,
        fog = -1, vertexEmission = -1;
  };
  struct FxProgram {
    unsigned id = 0;
    bool tried = false;  // linked or failed once: never linked twice
    int viewProj = -1, shape = -1;
  };
  struct UiProgram {
    unsigned id = 0;
    bool tried = false;  // linked or failed once: never linked twice
    int screen = -1, texMode = -1, tex = -1;
  };
  struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  struct Texture {
    const Sprite* sprite = nullptr;
    bool alphaOnly = false;  // one channel, read as white with the sprite's alpha
  };
  // World-space vertex of lines, trails, particles and shadows.
  struct FxVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
  };
  enum class Blend { Opaque, Alpha, Additive };
  enum class FxShape { Plain = 0, SoftDisc = 1, Shadow = 2 };
  struct FxBatch {
    int first, count;
    FxShape shape;
    bool additive;
  };
  struct DrawItem {
    const MeshRenderer* renderer;
    const GpuMesh* gpu;
    Matrix4 model;  // the object's world matrix this frame
    // Along the camera's view: of the object's origin for transparent items (sorted far to near),
    // of the nearest corner of its world bounds for opaque ones (near to far).
    float depth;
  };
  struct Scene {
    std::vector<const MeshRenderer*> meshes;
    std::vector<Camera*> cameras;
    std::vector<const LineRenderer*> lines;
    std::vector<const Trail*> trails;
    std::vector<const ParticleEffect*> particles;
    const Light* light = nullptr;
  };

  Engine& engine;
  bool ready = false;
  bool fullPrecision = false;  // see Renderer::FullPrecisionFragments
  MeshProgram meshProgram;
  FxProgram fxProgram;
  UiProgram uiProgram;
  unsigned whiteTexture = 0;
  unsigned fxVao = 0, fxVbo = 0;
  unsigned uiVao = 0, uiVbo = 0, uiIbo = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<unsigned, Texture> textures;
  std::unordered_map<std::string, bool> reportedSprites;  // sprites with bad pixel data, logged once
  int framesSinceSweep = 0;

  bool debugLines = false;
  std::vector<DebugLine> frameDebugLines;
  std::function<void(std::vector<DebugLine>&)> debugSource;
  std::function<bool()> uiCovers;

  // The overdraw view (RendererOverdraw.cpp): programs that output a constant count, built on
  // first use.
  bool overdraw = false;
  bool overdrawBuilt = false;
  MeshProgram overdrawMesh;
  FxProgram overdrawFx;
  UiProgram overdrawUi;
  unsigned overdrawTexture = 0;
  std::vector<uint8_t> overdrawPixels;
  double overdrawSum = 0.0;
  long long overdrawFrames = 0;

  Scene scene;
  std::vector<DrawItem> opaque, transparent;
  std::vector<FxVertex> fx;
  std::vector<FxBatch> fxBatches;
  RenderStats current, last;

  // Renderer.cpp
  bool BuildShared();
  // Each program is linked on first use, so a screen that never draws effects (or a world)
  // never pays the driver's compile for them. False if it cannot be built; the error is
  // logged on the one try.
  bool EnsureMeshProgram();
  bool EnsureFxProgram();
  bool EnsureUiProgram();
  void Gather();
  void DrawCamera(const Camera& camera);
  const GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  void SweepMeshes();
  void DrawMeshItem(const DrawItem& item, bool& mirrored);
  // RendererEffects.cpp
  // The shadows that can show through viewProj.
  void BuildBlobShadows(const Matrix4& viewProj);
  void BuildEffects(const Camera& camera);
  void BuildRibbon(const std::vector<Vector3>& points, const std::vector<float>& widths,
                   const std::vector<Color>& colors, Vector3 cameraPos);
  void BeginFxBatch(FxShape shape, bool additive);
  void EndFxBatch();
  void DrawFx(const Matrix4& viewProj);
  void DrawDebugLines(const Matrix4& viewProj);
  // RendererUi.cpp
  // alphaOnly: the draws read only the alpha (a font atlas), which is then all that is uploaded.
  unsigned TextureFor(const Sprite* sprite, bool alphaOnly = false);
  void DrawUi(const UiDrawList& list);
  void Release();
  // RendererOverdraw.cpp
  bool BuildOverdrawPrograms();
  const MeshProgram& ActiveMeshProgram() const { return overdraw ? overdrawMesh : meshProgram; }
  const FxProgram& ActiveFxProgram() const { return overdraw ? overdrawFx : fxProgram; }
  const UiProgram& ActiveUiProgram() const { return overdraw ? overdrawUi : uiProgram; }
  // Blending for a draw: opaque, alpha blended or additive; the overdraw view adds counts for all.
  void SetBlend(Blend blend);
  // Counts the frame's fragments and paints them over it as a heat map.
  void FinishOverdraw();
  void ReleaseOverdraw();
};

}  // namespace engine
