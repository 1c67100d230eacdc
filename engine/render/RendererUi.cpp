// Renderer: sprite textures and the UI draw list.

#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/RendererImpl.h"

namespace engine {

unsigned Renderer::Impl::TextureFor(const Sprite* sprite, bool alphaOnly) {
  // The id is trusted only if this renderer made it for this very sprite: a sprite may carry an
  // id from an earlier renderer (another GL context).
  auto it = textures.find(sprite->textureId);
  if (sprite->textureId != 0 && it != textures.end() && it->second.sprite == sprite) {
    if (alphaOnly || !it->second.alphaOnly) return sprite->textureId;
    // Drawn in colour after an alpha-only upload: it needs its colour channels after all.
    glDeleteTextures(1, &sprite->textureId);
    textures.erase(it);
    sprite->textureId = 0;
  }
  size_t expected = static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height) * 4;
  if (sprite->width <= 0 || sprite->height <= 0 || sprite->rgba.size() != expected) {
    if (!reportedSprites[sprite->path]) {
      reportedSprites[sprite->path] = true;
      engine.GetLog().Error("Renderer: sprite \"" + sprite->path + "\" has " +
                            std::to_string(sprite->rgba.size()) + " bytes for " +
                            std::to_string(sprite->width) + "x" + std::to_string(sprite->height) +
                            " pixels; drawing it plain white");
    }
    return whiteTexture;
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row 0 of the sprite (its top) goes to t = 0: UI uvs address it directly, mesh uvs
  // (bottom-left origin) are flipped in the shader.
  if (alphaOnly) {
    // A quarter of the bytes to upload and to sample (a 1024x1024 atlas is 4 MB as RGBA); the
    // swizzle reads it back as white with that alpha, as the full pixels would be for the shader.
    std::vector<uint8_t> alpha(expected / 4);
    const uint8_t* px = sprite->rgba.data();
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = px[i * 4 + 3];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, sprite->width, sprite->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 alpha.data());
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprite->rgba.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  sprite->textureId = id;
  textures[id] = {sprite, alphaOnly};
  return id;
}

void Renderer::Impl::DrawUi(const UiDrawList& list) {
  if (list.cmds.empty() || list.vertices.empty() || !EnsureUiProgram()) return;
  const Input& in = engine.GetInput();
  glViewport(0, 0, in.ScreenWidth(), in.ScreenHeight());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  const UiProgram& program = ActiveUiProgram();
  glUseProgram(program.id);
  glUniform2f(program.screen, static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight()));
  glUniform1i(program.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);
  for (const UiDrawCmd& cmd : list.cmds) {
    if (cmd.indexCount == 0 || static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size())
      continue;
    SetBlend(cmd.blend == UiBlend::Additive ? Blend::Additive : Blend::Alpha);
    int mode = 0;
    GLuint tex = whiteTexture;
    if (cmd.texture) {
      tex = TextureFor(cmd.texture, cmd.alphaOnlyTexture);
      mode = cmd.alphaOnlyTexture ? 2 : 1;
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(program.texMode, mode);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
    ++current.drawCalls;
    ++current.uiCommands;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine
