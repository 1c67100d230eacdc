#pragma once

// The renderer: draws every enabled camera's view of the scene with OpenGL ES 3.0, then, when
// the UI layer hands it a draw list, the UI on top.
//
// An engine module for windowed and offscreen runs only: headless runs have none, and all
// component state (meshes, materials, cameras, lines, trails, particles) works without it.
// It must be constructed, used and destroyed while the GL context that Platform::Open made is
// current: shut the engine down before closing the platform.
//
// Order inside the render phase: the effects step (EffectsSystem, which the constructor adds if
// missing), then for every camera in depth order: clear, opaque meshes, blob shadows,
// transparent meshes back to front, lines, trails, particles, debug lines. Modules added after
// the renderer draw after it in the same phase: the UI calls SubmitUi from its own OnRender.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/UiDrawList.h"

namespace engine {

struct Sprite;

struct DebugLine {
  Vector3 from, to;
  Color color;
};

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int meshes = 0;
  int culled = 0;  // mesh renderers left out as wholly outside a camera's view
  int hidden = 0;  // mesh renderers left out as fully transparent
  int triangles = 0;
  int blobShadows = 0;
  int uiCommands = 0;
  bool viewCovered = false;  // the cameras were skipped under an opaque full-screen UI image
  // Mean fragments per pixel of the frame, counted only while the overdraw view is on (else 0).
  double overdraw = 0.0;
};

class Renderer : public EngineModule {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False if the shaders did not build (logged); the renderer then only clears the screen.
  bool Ready() const;
  // True on a software rasteriser: the fragment programs, written for mediump as a phone's GPU
  // runs it natively, are compiled at highp there. Such a driver has no half-precision
  // arithmetic and emulates it at about three times the cost of single precision, so the lower
  // precision only made the pixels slower; at highp some land one step (of 255) closer to the
  // exact colour. Decided when the renderer is made, from the driver's name.
  bool FullPrecisionFragments() const;

  void OnRender() override;
  void OnEndFrame() override;

  // Draws the list now, over whatever the render phase drew so far. Call it in the render
  // phase. The list and its textures need only live for the call.
  void SubmitUi(const UiDrawList& list);

  static Camera* MainCamera(Engine& engine) { return FindMainCamera(engine); }

  // Debug lines (physics outlines and the like), drawn over the scene without depth test while
  // enabled. Lines added with AddDebugLine last for the current frame; the source, if set, is
  // asked for the frame's lines in every render phase while enabled (so it costs nothing when
  // off).
  void SetDebugLinesEnabled(bool on);
  bool DebugLinesEnabled() const;
  void AddDebugLine(Vector3 from, Vector3 to, Color color);
  void SetDebugLineSource(std::function<void(std::vector<DebugLine>&)> source);

  // The overdraw view: every draw call adds one to a per-pixel count instead of its colour
  // (depth test and writes as in the normal view, so what hides behind opaque geometry is not
  // counted), and the frame shows the counts as a heat map, black for none through blue, green,
  // yellow and red to white for eight and more. Costs a read-back of the frame every frame.
  void SetOverdrawView(bool on);
  bool OverdrawView() const;
  // Mean fragments per pixel over every frame drawn in the overdraw view so far.
  double OverdrawRunMean() const;
  // The heat map's colour (red, green, blue) for a count of fragments.
  static std::array<uint8_t, 3> OverdrawColor(int count);

  // Asked at the start of every render phase, before any camera draws: true when the UI will
  // paint an opaque image over the whole screen this frame. The cameras are then only cleared,
  // not drawn, as nothing of them would show. The UI module sets it; nullptr for none.
  void SetUiCoverQuery(std::function<bool()> query);

  // Sprites are uploaded on first use and cached in Sprite::textureId. After changing a
  // sprite's pixels (a rebuilt font atlas), release it so that the next use uploads again.
  void ReleaseTexture(const Sprite& sprite);

  // Counts of the last completed render phase (UI included).
  const RenderStats& LastFrameStats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
