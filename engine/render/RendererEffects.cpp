// Renderer: blob shadows, lines, trails, particles and debug lines, all built on the CPU into
// one stream of world-space vertices per camera.

#include <algorithm>
#include <cmath>

#include <GLES3/gl3.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/Trail.h"

namespace engine {

namespace {

constexpr float SHADOW_Y = 0.02f;                         // just above the ground, against z-fighting
constexpr float SHADOW_STRENGTH = 0.42f;                  // alpha at the centre when touching the ground
constexpr Color SHADOW_COLOR{0.10f, 0.13f, 0.16f, 1.0f};  // a cool dark, never pure black
constexpr int SHADOW_SIDES = 8;
// Corner distance of a regular polygon of SHADOW_SIDES whose sides touch the unit circle.
const float SHADOW_REACH = 1.0f / std::cos(PI / static_cast<float>(SHADOW_SIDES));

// Blends all four channels, alpha included. t is not clamped, so callers must keep it between 0
// and 1.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Call before adding vertices and pair with EndFxBatch; batches do not nest. If the last batch has
// the same look and ends exactly here, it is continued: two soft effects of 6 vertices each become
// one batch of 12 and one draw call.
void Renderer::Impl::BeginFxBatch(FxShape shape, bool additive) {
  int here = static_cast<int>(fx.size());
  if (!fxBatches.empty()) {
    FxBatch& lastBatch = fxBatches.back();
    if (lastBatch.shape == shape && lastBatch.additive == additive &&
        lastBatch.first + lastBatch.count == here)
      return;
  }
  fxBatches.push_back({here, 0, shape, additive});
}

void Renderer::Impl::EndFxBatch() {
  if (fxBatches.empty()) return;
  FxBatch& b = fxBatches.back();
  // Counting from the batch's first vertex gives the right size for a new batch and for a
  // continued one.
  b.count = static_cast<int>(fx.size()) - b.first;
  // A batch that received no vertices is dropped, so it costs no draw call.
  if (b.count == 0) fxBatches.pop_back();
}

void Renderer::Impl::BuildBlobShadows(const Matrix4& viewProj) {
  BeginFxBatch(FxShape::Shadow, false);
  for (const MeshRenderer* mr : scene.meshes) {
    if (!mr->castBlobShadow || !mr->GetMesh()) continue;
    const SceneObject& obj = mr->Object();
    Vector3 pos = obj.Position();
    Vector3 scale = obj.LossyScale();
    const Mesh& mesh = *mr->GetMesh();
    Vector3 extent = mesh.BoundsMax() - mesh.BoundsMin();
    float radius = mr->blobShadowRadius > 0.0f
                       ? mr->blobShadowRadius * std::max(std::fabs(scale.x), std::fabs(scale.z))
                       : 0.58f * std::hypot(extent.x * scale.x, extent.z * scale.z);
    float bottom = pos.y + mesh.BoundsMin().y * std::fabs(scale.y);
    if (radius <= 0.0f || bottom < -0.5f) continue;
    // Higher up: fainter and a little wider, so an object in flight keeps a hint of its shadow.
    float height = std::max(bottom, 0.0f);
    float fade = std::clamp(1.0f - height / (2.0f + 4.0f * radius), 0.0f, 1.0f);
    if (fade <= 0.0f) continue;
    float r = radius * (1.0f + 0.35f * (1.0f - fade));
    float a = SHADOW_STRENGTH * fade;
    if (BoxOutsideView(viewProj, {pos.x - r, SHADOW_Y, pos.z - r}, {pos.x + r, SHADOW_Y, pos.z + r}))
      continue;
    // The disc fades to nothing at its rim: an octagon just around it rather than its square
    // leaves out a sixth of the fragments, which would all blend in nothing. The texture
    // coordinates stay the square's, so every pixel gets the same shade.
    auto corner = [&](int k, float& x, float& z) {
      float angle = 2.0f * PI * static_cast<float>(k) / static_cast<float>(SHADOW_SIDES);
      x = SHADOW_REACH * std::cos(angle);
      z = SHADOW_REACH * std::sin(angle);
    };
    auto push = [&](float x, float z) {
      fx.push_back({pos.x + r * x, SHADOW_Y, pos.z + r * z, SHADOW_COLOR.r, SHADOW_COLOR.g, SHADOW_COLOR.b, a,
                    0.5f + 0.5f * x, 0.5f + 0.5f * z});
    };
    float x0 = 0.0f, z0 = 0.0f;
    corner(0, x0, z0);
    for (int k = 1; k <= SHADOW_SIDES; ++k) {
      float x1 = 0.0f, z1 = 0.0f;
      corner(k, x1, z1);
      // Wound as the square was, so that nothing changes for face culling.
      push(0.0f, 0.0f);
      push(x1, z1);
      push(x0, z0);
      x0 = x1;
      z0 = z1;
    }
    ++current.blobShadows;
  }
  EndFxBatch();
}

// A camera-facing strip through the points: at each point the strip spans `width` across the
// line, perpendicular to both the line and the direction to the camera.
void Renderer::Impl::BuildRibbon(const std::vector<Vector3>& points, const std::vector<float>& widths,
                                 const std::vector<Color>& colors, Vector3 cameraPos) {
  // widths and colors must have an entry for every point; they are indexed without a check. Fewer
  // than two points draw nothing.
  size_t n = points.size();
  if (n < 2) return;
  std::vector<Vector3> left(n), right(n);
  Vector3 lastSide = Vector3::Up();
  for (size_t i = 0; i < n; ++i) {
    // The direction at an inner point runs from its previous to its next neighbour, which smooths
    // the bends; the end points use their single neighbour.
    Vector3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
    Vector3 side = Vector3::Cross(tangent, cameraPos - points[i]).Normalized();
    // A usable side has length 1, a degenerate one about 0, so 0.5 tells them apart. Reusing the
    // last side keeps the strip from collapsing at that point.
    if (side.SqrMagnitude() < 0.5f) side = lastSide;  // looking straight down the line
    lastSide = side;
    Vector3 half = side * (widths[i] * 0.5f);
    left[i] = points[i] - half;
    right[i] = points[i] + half;
  }
  auto push = [&](Vector3 p, Color c, float u, float v) {
    fx.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v});
  };
  // Separate triangles rather than a GL strip, so many ribbons can share one batch without being
  // joined. n points give 6 * (n - 1) vertices.
  for (size_t i = 0; i + 1 < n; ++i) {
    const Color c0 = colors[i], c1 = colors[i + 1];
    push(left[i], c0, 0, 0);
    push(right[i], c0, 1, 0);
    push(right[i + 1], c1, 1, 1);
    push(left[i], c0, 0, 0);
    push(right[i + 1], c1, 1, 1);
    push(left[i + 1], c1, 0, 1);
  }
}

void Renderer::Impl::BuildEffects(const Camera& camera) {
  Vector3 camPos = camera.Object().Position();
  Quaternion camRot = camera.Object().Rotation();
  Vector3 camRight = camRot * Vector3::Right(), camUp = camRot * Vector3::Up();
  std::vector<Vector3> pts;
  std::vector<float> widths;
  std::vector<Color> colors;

  // Lines and trails all go into this one batch, which is closed after the trails.
  BeginFxBatch(FxShape::Plain, false);
  for (const LineRenderer* line : scene.lines) {
    const auto& p = line->Positions();
    if (p.size() < 2) continue;
    float total = 0.0f;
    for (size_t i = 1; i < p.size(); ++i) total += (p[i] - p[i - 1]).Magnitude();
    widths.clear();
    colors.clear();
    float run = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
      if (i > 0) run += (p[i] - p[i - 1]).Magnitude();
      // Width and colour follow the distance along the line, not the point index: points at 0, 1
      // and 4 get t = 0, 0.25 and 1. If all points coincide the index is used, which avoids
      // dividing by zero.
      float t = total > 0.0f ? run / total : static_cast<float>(i) / static_cast<float>(p.size() - 1);
      widths.push_back(line->startWidth + (line->endWidth - line->startWidth) * t);
      colors.push_back(Mix(line->startColor, line->endColor, t));
    }
    BuildRibbon(p, widths, colors, camPos);
  }

  // Kept in double until a birth time has been subtracted, so ages stay accurate even after a long
  // run.
  double now = engine.GetTime().TimeSinceStartPrecise();
  for (const Trail* trail : scene.trails) {
    pts.clear();
    widths.clear();
    colors.clear();
    // The floor keeps the division below valid for a lifetime of zero.
    float life = std::max(trail->lifetime, 1e-3f);
    auto add = [&](Vector3 p, float age) {
      float t = std::clamp(age / life, 0.0f, 1.0f);
      pts.push_back(p);
      // Oldest first, so the tail end gets the end values.
      widths.push_back(trail->startWidth + (trail->endWidth - trail->startWidth) * t);
      colors.push_back(Mix(trail->startColor, trail->endColor, t));
    };
    for (const Trail::Point& tp : trail->Points()) add(tp.position, static_cast<float>(now - tp.birth));
    // While emitting, the strip is extended to where the object is now, at age 0, so the trail
    // stays attached between recorded points.
    if (trail->Emitting()) add(trail->Object().Position(), 0.0f);
    BuildRibbon(pts, widths, colors, camPos);
  }
  EndFxBatch();

  for (const ParticleEffect* effect : scene.particles) {
    const ParticleSettings& s = effect->settings;
    if (effect->Particles().empty()) continue;
    // Effects that follow each other with the same shape and blending end up in one draw call.
    BeginFxBatch(s.look == ParticleLook::Soft ? FxShape::SoftDisc : FxShape::Plain, s.additive);
    for (const Particle& p : effect->Particles()) {
      float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      Color c = p.color * Mix(s.colorOverLifeStart, s.colorOverLifeEnd, t);
      // The multiplier runs from 1 at birth to sizeOverLifeEnd: with size 0.2 and an end value of
      // 0, half the edge is 0.05 midway through life.
      float half = 0.5f * p.size * (1.0f + (s.sizeOverLifeEnd - 1.0f) * t);
      float a = p.rotation * DEG2RAD;
      // The camera's own axes are turned within their plane, so the quad spins but keeps facing
      // the camera.
      Vector3 rx = (camRight * std::cos(a) + camUp * std::sin(a)) * half;
      Vector3 ry = (camUp * std::cos(a) - camRight * std::sin(a)) * half;
      if (s.look == ParticleLook::Flake) ry = ry * 0.6f;  // paper confetti: oblong
      const Vector3 corners[4] = {p.position - rx - ry, p.position - rx + ry, p.position + rx + ry,
                                  p.position + rx - ry};
      const float u[4] = {0, 0, 1, 1}, v[4] = {0, 1, 1, 0};
      for (int k : {0, 1, 2, 0, 2, 3})
        fx.push_back({corners[k].x, corners[k].y, corners[k].z, c.r, c.g, c.b, c.a, u[k], v[k]});
    }
    EndFxBatch();
  }
}

void Renderer::Impl::DrawFx(const Matrix4& viewProj) {
  // The program is asked for last, so it is not compiled until there is something to draw.
  if (fx.empty() || fxBatches.empty() || !EnsureFxProgram()) return;
  const FxProgram& program = ActiveFxProgram();
  glUseProgram(program.id);
  glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, viewProj.m);
  glBindVertexArray(fxVao);
  glBindBuffer(GL_ARRAY_BUFFER, fxVbo);
  // Replaces the buffer's whole contents; this runs for the shadows and again for the effects of
  // each camera.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fx.size() * sizeof(FxVertex)), fx.data(),
               GL_STREAM_DRAW);
  for (const FxBatch& b : fxBatches) {
    SetBlend(b.additive ? Blend::Additive : Blend::Alpha);
    // The FxShape values are passed straight to the shader, so they must match the numbers FX_FS
    // compares uShape with.
    glUniform1i(program.shape, static_cast<int>(b.shape));
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++current.drawCalls;
  }
}

void Renderer::Impl::DrawDebugLines(const Matrix4& viewProj) {
  // The lines are not consumed here, so every camera of the frame draws them.
  if (frameDebugLines.empty() || !EnsureFxProgram()) return;
  // Reuses the effects vertex list, so this must run after DrawFx has drawn what was in it.
  fx.clear();
  for (const DebugLine& l : frameDebugLines) {
    fx.push_back({l.from.x, l.from.y, l.from.z, l.color.r, l.color.g, l.color.b, l.color.a, 0, 0});
    fx.push_back({l.to.x, l.to.y, l.to.z, l.color.r, l.color.g, l.color.b, l.color.a, 0, 0});
  }
  const FxProgram& program = ActiveFxProgram();
  glUseProgram(program.id);
  glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform1i(program.shape, static_cast<int>(FxShape::Plain));
  glBindVertexArray(fxVao);
  glBindBuffer(GL_ARRAY_BUFFER, fxVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fx.size() * sizeof(FxVertex)), fx.data(),
               GL_STREAM_DRAW);
  SetBlend(Blend::Alpha);
  // Without the depth test the lines show through objects. It is switched back on straight after
  // the draw.
  glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(fx.size()));
  glEnable(GL_DEPTH_TEST);
  ++current.drawCalls;
}

}  // namespace engine
