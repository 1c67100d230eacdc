// Renderer: blending for each kind of draw, and the overdraw view that counts fragments.

#include <algorithm>
#include <string>

#include <GLES3/gl3.h>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/RendererImpl.h"

namespace engine {

namespace {

// Every fragment adds exactly one unit of the 8-bit colour buffer: the buffer then holds the
// count per pixel, up to 255.
const char* COUNT_FS = R"(#version 300 es
precision mediump float;
out vec4 oColor;
void main() { oColor = vec4(1.0 / 255.0); }
)";

// The vertex stages keep only what places a vertex; the attribute locations match the normal
// programs', so the same vertex arrays feed them.
const char* COUNT_MESH_VS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// FxVertex positions are already in world space, so this stage has no model matrix.
const char* COUNT_FX_VS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// Maps pixels with a bottom-left origin to clip space: on a 1920-wide screen, x = 480 gives 480 /
// 1920 * 2 - 1 = -0.5.
const char* COUNT_UI_VS = R"(#version 300 es
layout(location = 0) in vec2 aPos;
uniform vec2 uScreen;
void main() { gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0); }
)";

GLuint BuildCountProgram(Log& log, const char* vsSource, const char* name, bool fullPrecision) {
  return Link(log, vsSource, COUNT_FS, (std::string("overdraw ") + name).c_str(), fullPrecision);
}

}  // namespace

// Black for no fragment, then blue, cyan, green, yellow, orange, red, and white from eight up.
std::array<uint8_t, 3> Renderer::OverdrawColor(int count) {
  static constexpr std::array<uint8_t, 3> STOPS[9] = {{0, 0, 0},      {20, 30, 120}, {30, 90, 220},
                                                      {30, 190, 200}, {40, 200, 60}, {230, 220, 40},
                                                      {240, 130, 30}, {220, 30, 30}, {255, 255, 255}};
  // The clamp keeps the index inside the nine stops, so a count of 200 gets the same white as 8.
  return STOPS[std::clamp(count, 0, 8)];
}

void Renderer::Impl::SetBlend(Blend blend) {
  // Returns before the switch, so even opaque draws add their 1/255 instead of overwriting what
  // earlier draws counted.
  if (overdraw) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    return;
  }
  switch (blend) {
    case Blend::Opaque: glDisable(GL_BLEND); break;
    case Blend::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so coverage builds up: 0.5 drawn over 0.5 leaves 0.5 + 0.5 * 0.5
      // = 0.75, where the colour factors would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case Blend::Additive:
      glEnable(GL_BLEND);
      // ZERO, ONE leaves the target's alpha as it was; only the colour gets brighter.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

bool Renderer::Impl::BuildOverdrawPrograms() {
  Log& log = engine.GetLog();
  overdrawMesh.id = BuildCountProgram(log, COUNT_MESH_VS, "mesh", fullPrecision);
  overdrawFx.id = BuildCountProgram(log, COUNT_FX_VS, "effects", fullPrecision);
  overdrawUi.id = BuildCountProgram(log, COUNT_UI_VS, "ui", fullPrecision);
  // All three or none: ReleaseOverdraw skips ids that are 0, deletes those that linked and clears
  // the overdraw flag, so the Active...Program getters return the normal programs again.
  if (!overdrawMesh.id || !overdrawFx.id || !overdrawUi.id) {
    ReleaseOverdraw();
    return false;
  }
  // Every other location stays -1, which GL ignores: the draw loop sets them all the same.
  overdrawMesh.model = glGetUniformLocation(overdrawMesh.id, "uModel");
  overdrawMesh.viewProj = glGetUniformLocation(overdrawMesh.id, "uViewProj");
  overdrawFx.viewProj = glGetUniformLocation(overdrawFx.id, "uViewProj");
  overdrawUi.screen = glGetUniformLocation(overdrawUi.id, "uScreen");
  // Only the name and sampling state are set here; FinishOverdraw gives the texture its size and
  // pixels. The default minifying filter expects mipmaps, which this texture never has, so it must
  // be replaced.
  glGenTextures(1, &overdrawTexture);
  glBindTexture(GL_TEXTURE_2D, overdrawTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void Renderer::Impl::ReleaseOverdraw() {
  for (unsigned* p : {&overdrawMesh.id, &overdrawFx.id, &overdrawUi.id}) {
    if (*p) glDeleteProgram(*p);
    *p = 0;
  }
  if (overdrawTexture) glDeleteTextures(1, &overdrawTexture);
  overdrawTexture = 0;
  overdraw = false;
}

// Must run after the draws to be counted, since it reads their sums back from the framebuffer. The
// read makes the CPU wait for the GPU.
void Renderer::Impl::FinishOverdraw() {
  const Input& in = engine.GetInput();
  const int w = in.ScreenWidth(), h = in.ScreenHeight();
  // Also keeps n above zero for the average below.
  if (w <= 0 || h <= 0) return;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  overdrawPixels.resize(n * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, overdrawPixels.data());
  uint64_t total = 0;
  for (size_t i = 0; i < n; ++i) {
    // The count shader writes the same value to all channels, so red alone holds the count,
    // provided the pixel started at 0. It is taken before the heat colour overwrites these bytes
    // in place.
    int count = overdrawPixels[i * 4];
    total += static_cast<uint64_t>(count);
    const std::array<uint8_t, 3> c = OverdrawColor(count);
    std::copy(c.begin(), c.end(), &overdrawPixels[i * 4]);
    overdrawPixels[i * 4 + 3] = 255;
  }
  // Mean over all pixels, empty ones included: counts 0, 1, 2 and 5 on four pixels give 8 / 4 =
  // 2.0.
  current.overdraw = static_cast<double>(total) / static_cast<double>(n);
  overdrawSum += current.overdraw;
  ++overdrawFrames;
  // The counter was just raised, so this logs on counted frames 1, 61, 121 and so on.
  if (overdrawFrames % 60 == 1)
    engine.GetLog().Info(Format("Renderer: overdraw {0:0.00} fragments per pixel in frame {1}",
                                current.overdraw, static_cast<long long>(engine.GetTime().FrameCount())));

  // The heat map replaces the frame. Rows come back bottom first, so v = 0 is the bottom here.
  glBindTexture(GL_TEXTURE_2D, overdrawTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Storage is specified anew on each call, so a changed screen size needs no separate handling.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, overdrawPixels.data());
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const UiVertex quad[4] = {{0, 0, 0, 0, 1, 1, 1, 1},
                            {0, fh, 0, 1, 1, 1, 1, 1},
                            {fw, fh, 1, 1, 1, 1, 1, 1},
                            {fw, 0, 1, 0, 1, 1, 1, 1}};
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // Uses uiProgram directly: ActiveUiProgram would return the counting program while overdraw is
  // on. It must already be linked here.
  glUseProgram(uiProgram.id);
  glUniform2f(uiProgram.screen, fw, fh);
  glUniform1i(uiProgram.tex, 0);
  // Mode 1 is what DrawUi sets for a texture drawn with its own colours.
  glUniform1i(uiProgram.texMode, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
  // The index buffer binding is stored in the bound vertex array, so uiVao has to be bound first.
  // Overwriting both buffers is fine because DrawUi uploads its own data on each call.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(idx), idx, GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

}  // namespace engine
