#pragma once

// The 2D draw list the UI layer builds every frame and hands to Renderer::SubmitUi.
//
// Contract:
// - Positions are screen pixels with the origin at the bottom-left, y up (the same space as the
//   pointer in engine::Input), over the whole drawable.
// - uv: (0, 0) is the top-left of the image, that is the first pixel of Sprite::rgba, with v
//   growing downwards. This is the order stb_truetype and the asset loader produce, so atlas
//   coordinates go in unchanged. FULL_IMAGE_UV maps a whole image onto a quad given bl, tl, tr, br.
// - Colours are unclamped (widgets may fade below 0 or above 1); the renderer clamps when drawing.
// - Commands are drawn in order, later ones on top; no depth test. A command's texture must stay
//   alive until SubmitUi returns.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Sprite;

struct UiVertex {
  float x, y;
  float u, v;
  float r, g, b, a;
};

enum class UiBlend { Alpha, Additive };

struct UiDrawCmd {
  const Sprite* texture;  // nullptr = plain colour
  bool alphaOnlyTexture;  // font atlas: the texture's alpha only, colour from the vertices
  uint32_t firstIndex, indexCount;
  UiBlend blend;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCmd> cmds;

  // uv for corners bl, tl, tr, br that shows the whole image upright.
  static constexpr Vector2 FULL_IMAGE_UV[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

  void Clear();
  // corners and uv in the order bottom-left, top-left, top-right, bottom-right. Consecutive
  // quads with the same texture, mode and blend share one command.
  void AddQuad(const Vector2 corners[4], const Vector2 uv[4], Color c, const Sprite* tex,
               bool alphaOnly = false, UiBlend b = UiBlend::Alpha);
  // A quad without texture.
  void AddRect(const Vector2 corners[4], Color c);
  // Free triangles (radial fills, rounded shapes): indices refer to `verts`, three per triangle.
  void AddTriangles(std::span<const UiVertex> verts, std::span<const uint32_t> triIndices, const Sprite* tex,
                    bool alphaOnly = false, UiBlend b = UiBlend::Alpha);
  bool Empty() const { return cmds.empty(); }

 private:
  // The command the next indices belong to: the last one if it matches, else a new one.
  UiDrawCmd& CommandFor(const Sprite* tex, bool alphaOnly, UiBlend b);
};

}  // namespace engine
