/*
 * Draws the engine's scene through OpenGL ES 3: each frame it sorts the active render components
 * into lists, then for each camera draws opaque meshes, blob shadows, transparent meshes and
 * effects, in that order. Shared buffers are made at construction, while mesh buffers and shader
 * programs come on first use and are kept in tables until released. The ready flag gates it all:
 * once a needed program fails to link, later frames are a plain grey clear and UI lists are
 * dropped. Counters gather in a current record during the frame and become the last frame's stats
 * at its end.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include <GLES3/gl3.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/EffectsSystem.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/Trail.h"

namespace engine {

namespace {

// Soft and friendly: light wraps around the terminator and the shadow side gets the sky or
// ground colour rather than black; a faint rim lifts silhouettes off the field. The light is
// worked out per vertex, which a low-poly mesh cannot tell apart from per pixel, and a software
// rasteriser then spends its time on the pixels' few remaining operations: the rim and the haze.
const char* MESH_VS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uLightDir;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
out vec3 vLight;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMat * aNormal;
  vec3 n = normalize(vNormal);
  float wrap = clamp((dot(n, -uLightDir) + 0.4) / 1.4, 0.0, 1.0);
  float diffuse = wrap * wrap * (3.0 - 2.0 * wrap);
  vLight = mix(uGround, uSky, n.y * 0.5 + 0.5) + uLightColor * diffuse;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

// uSky is marked highp because the vertex shader uses the same uniform at its default highp, and
// GLSL ES refuses to link a uniform whose precision differs between stages. V is flipped since
// mesh uvs count from the image's bottom-left. Haze stops at 0.6, so far surfaces keep 40 percent
// of their own colour: with fog from 40 to 160, a point 100 away has haze 60 / 120 = 0.5 and takes
// 0.3 of the fog colour.
const char* MESH_FS = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
in vec3 vLight;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform float uVertexEmission;
uniform int uMode;  // 0 lit, 1 unlit or additive
uniform bool uUseTex;
uniform sampler2D uTex;
uniform highp vec3 uSky;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start); 0 in y turns it off
out vec4 oColor;
void main() {
  vec4 base = uColor * vColor;
  if (uUseTex) base *= texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
  vec3 rgb = base.rgb;
  // One distance to the camera serves the rim and the haze; a software rasteriser pays for
  // every square root and power, so the rim's cube is two multiplies.
  vec3 toCamera = uCameraPos - vWorld;
  float distance = length(toCamera);
  if (uMode == 0) {
    vec3 n = normalize(vNormal);
    float facing = clamp(dot(n, toCamera) / max(distance, 1e-6), 0.0, 1.0);
    float edge = 1.0 - facing;
    float rim = edge * edge * edge * 0.15;
    rgb = rgb * vLight + rim * uSky;
  }
  rgb += uEmission.rgb;
  rgb += vColor.rgb * uVertexEmission;
  float haze = clamp((distance - uFog.x) * uFog.y, 0.0, 1.0);
  rgb = mix(rgb, uFogColor, haze * 0.6);
  oColor = vec4(clamp(rgb, 0.0, 1.0), clamp(base.a, 0.0, 1.0));
}
)";

// Takes positions already in world space, hence no model matrix. The attribute locations have to
// match the FxVertex layout that BuildShared records.
const char* FX_VS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// For shapes 1 and 2 the uv square is mapped to -1..1, so r is 0 at the centre, 1 at the middle of
// an edge and about 1.41 in a corner, where alpha has already reached 0. The max keeps the base of
// pow from going negative there, which GLSL leaves undefined.
const char* FX_FS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform int uShape;  // 0 plain, 1 soft disc, 2 blob shadow
out vec4 oColor;
void main() {
  float a = 1.0;
  if (uShape != 0) {
    float r = length(vUv * 2.0 - 1.0);
    if (uShape == 1) a = 1.0 - smoothstep(0.15, 1.0, r);
    else a = pow(max(1.0 - r * r, 0.0), 1.6);
  }
  oColor = vec4(clamp(vColor.rgb, 0.0, 1.0), clamp(vColor.a, 0.0, 1.0) * a);
}
)";

// Positions are pixels from the bottom-left corner with y up. On a screen 1920 wide, x = 480
// becomes 0.25 * 2 - 1 = -0.5 in clip space.
const char* UI_VS = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 2 takes only the texture's alpha, so glyphs get their colour from the vertices alone.
// Unlike the mesh shader this one samples v unflipped, so UI uvs must be given in the texture's
// own orientation.
const char* UI_FS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform int uTexMode;  // 0 colour, 1 image, 2 alpha only (font atlas)
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  vec4 c = clamp(vColor, 0.0, 1.0);
  if (uTexMode == 1) c *= texture(uTex, vUv);
  else if (uTexMode == 2) c.a *= texture(uTex, vUv).a;
  oColor = c;
}
)";

void SetColor4(GLint loc, Color c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }
void SetColor3(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

// Inverse transpose of the model's 3x3 part up to a positive factor (the shader normalises):
// its columns are the cofactors. The sign of the determinant tells a mirrored object.
void NormalMatrix(const Matrix4& m, float out[9], bool& mirrored) {
  // Matrices are column-major, so each vector here is one column of the 3x3 part, the image of a
  // local axis. Example: scaling x by 2 gives cofactor columns (1,0,0), (0,2,0), (0,0,2), which
  // tilts normals away from the stretched axis just as the true inverse transpose (0.5, 1, 1)
  // does.
  Vector3 c0{m.m[0], m.m[1], m.m[2]}, c1{m.m[4], m.m[5], m.m[6]}, c2{m.m[8], m.m[9], m.m[10]};
  Vector3 k0 = Vector3::Cross(c1, c2), k1 = Vector3::Cross(c2, c0), k2 = Vector3::Cross(c0, c1);
  float det = Vector3::Dot(c0, k0);
  mirrored = det < 0.0f;
  // The cofactors equal the inverse transpose times the determinant, so with a negative
  // determinant they point the opposite way. Flipping the sign keeps a mirrored object's normals
  // outward.
  float s = mirrored ? -1.0f : 1.0f;
  const Vector3 cols[3] = {k0 * s, k1 * s, k2 * s};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = cols[c][r];
}

}  // namespace

// Returns 0 after logging the driver's message, with the failed shader object already deleted, so
// the caller cleans up only non-zero results.
static GLuint Compile(Log& log, GLenum kind, const char* source, const char* name) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(s, sizeof(info), nullptr, info);
    log.Error(std::string("Renderer: shader ") + name + " did not compile: " + info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Builds a program from two sources and returns its id, which the caller owns, or 0 with the
// reason logged. With fullPrecision the fragment stage's default float precision is raised from
// mediump to highp.
unsigned Link(Log& log, const char* vs, const char* fs, const char* name, bool fullPrecision) {
  std::string fragment = fs;
  if (fullPrecision) {
    // This text must match the line in the shader sources character for character. A shader that
    // spells it differently keeps its own precision, with no error.
    static constexpr std::string_view MEDIUM = "precision mediump float;";
    if (size_t at = fragment.find(MEDIUM); at != std::string::npos)
      fragment.replace(at, MEDIUM.size(), "precision highp float;");
  }
  // Both stages are compiled before either result is tested, so one run logs the errors of both.
  GLuint v = Compile(log, GL_VERTEX_SHADER, vs, name);
  GLuint f = Compile(log, GL_FRAGMENT_SHADER, fragment.c_str(), name);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader attached to a program is only marked for deletion here and goes when the program
  // does, so deleting both now covers the success and the failure path alike.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(p, sizeof(info), nullptr, info);
    log.Error(std::string("Renderer: program ") + name + " did not link: " + info);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// --- module -----------------------------------------------------------------------------------

Renderer::Renderer(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
  // OnRender reads the trail and particle state that the effects system steps, so that module is
  // secured before anything else is set up.
  EffectsSystem::Ensure(engine);
  impl_->ready = impl_->BuildShared();
}

Renderer::~Renderer() { impl_->Release(); }

bool Renderer::Ready() const { return impl_->ready; }
bool Renderer::FullPrecisionFragments() const { return impl_->fullPrecision; }

void Renderer::SetDebugLinesEnabled(bool on) { impl_->debugLines = on; }
bool Renderer::DebugLinesEnabled() const { return impl_->debugLines; }
// Lines last for one frame: OnEndFrame empties the list whether or not debug lines are enabled.
// One added after OnRender has run is therefore dropped without being drawn.
void Renderer::AddDebugLine(Vector3 from, Vector3 to, Color color) {
  impl_->frameDebugLines.push_back({from, to, color});
}
void Renderer::SetDebugLineSource(std::function<void(std::vector<DebugLine>&)> source) {
  impl_->debugSource = std::move(source);
}
void Renderer::SetUiCoverQuery(std::function<bool()> query) { impl_->uiCovers = std::move(query); }
const RenderStats& Renderer::LastFrameStats() const { return impl_->last; }

// The overdraw programs are built on the first request made while the renderer is ready, and only
// once: the built flag is set before the attempt, so a failure is not retried on later calls. Such
// later calls leave the view off because the program id is still 0.
void Renderer::SetOverdrawView(bool on) {
  if (on && !impl_->overdrawBuilt && impl_->ready) {
    impl_->overdrawBuilt = true;
    if (!impl_->BuildOverdrawPrograms()) {
      impl_->engine.GetLog().Error(
          "Renderer: the overdraw view's programs did not build; keeping the normal view");
      return;
    }
  }
  impl_->overdraw = on && impl_->overdrawMesh.id != 0;
}
bool Renderer::OverdrawView() const { return impl_->overdraw; }
// Gives 0 before the first counted frame instead of dividing by zero.
double Renderer::OverdrawRunMean() const {
  return impl_->overdrawFrames > 0 ? impl_->overdrawSum / static_cast<double>(impl_->overdrawFrames) : 0.0;
}

void Renderer::OnRender() {
  Impl& r = *impl_;
  const Input& in = r.engine.GetInput();
  glViewport(0, 0, in.ScreenWidth(), in.ScreenHeight());
  // glClear obeys the depth mask, so with writes left off the depth buffer would keep its old
  // contents through the clears below.
  glDepthMask(GL_TRUE);
  if (!r.ready) {
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  // The source appends to the same list that AddDebugLine fills, and is asked only while debug
  // lines are on, so it costs nothing otherwise.
  if (r.debugLines && r.debugSource) r.debugSource(r.frameDebugLines);
  r.Gather();
  // An unset query counts as not covered. When the UI covers the view, no camera is drawn, yet the
  // gathering above and the mesh sweep below still run.
  r.current.viewCovered = r.uiCovers && r.uiCovers();
  if (r.scene.cameras.empty() || r.current.viewCovered) {
    // Nothing looks at the scene (or nothing of it would show): a plain sky rather than last
    // frame's leftovers.
    if (r.overdraw)
      glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    else
      glClearColor(0.53f, 0.76f, 0.92f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (!r.current.viewCovered) {
    // The cameras are in ascending depth and each clears the whole screen, so what remains visible
    // is the view of the last one.
    for (const Camera* cam : r.scene.cameras) r.DrawCamera(*cam);
    r.current.cameras = static_cast<int>(r.scene.cameras.size());
  }
  // GPU copies of dead meshes are looked for once every 120 frames, about every two seconds at 60
  // frames per second, rather than walking the table each frame.
  if (++r.framesSinceSweep >= 120) r.SweepMeshes();
}

void Renderer::OnEndFrame() {
  if (impl_->overdraw) impl_->FinishOverdraw();
  // The counters are published and reset here rather than in OnRender, so LastFrameStats describes
  // a finished frame at all times and never a half-counted one.
  impl_->last = impl_->current;
  impl_->current = {};
  impl_->frameDebugLines.clear();
}

void Renderer::SubmitUi(const UiDrawList& list) {
  if (impl_->ready) impl_->DrawUi(list);
}

// The GL texture is deleted only if this renderer's table says the id belongs to this very sprite.
// An id left from an earlier renderer may by now name another sprite's texture, and deleting by
// number alone would destroy that one. The sprite's id is zeroed either way.
void Renderer::ReleaseTexture(const Sprite& sprite) {
  auto it = impl_->textures.find(sprite.textureId);
  if (it != impl_->textures.end() && it->second.sprite == &sprite) {
    GLuint id = sprite.textureId;
    glDeleteTextures(1, &id);
    impl_->textures.erase(it);
  }
  sprite.textureId = 0;
}

// --- set-up -----------------------------------------------------------------------------------

bool Renderer::Impl::EnsureMeshProgram() {
  MeshProgram& m = meshProgram;
  // One attempt is made per renderer: a failed link is remembered through the zero id, so the same
  // shader error is not compiled and logged again each frame.
  if (m.tried) return m.id != 0;
  m.tried = true;
  m.id = Link(engine.GetLog(), MESH_VS, MESH_FS, "mesh", fullPrecision);
  // The assignment is intended: it returns false and also clears the renderer-wide ready flag, so
  // OnRender falls back to the plain clear from the next frame on.
  if (!m.id) return ready = false;
  auto loc = [&m](const char* n) { return glGetUniformLocation(m.id, n); };
  m.model = loc("uModel");
  m.viewProj = loc("uViewProj");
  m.normalMat = loc("uNormalMat");
  m.color = loc("uColor");
  m.emission = loc("uEmission");
  m.vertexEmission = loc("uVertexEmission");
  m.mode = loc("uMode");
  m.useTex = loc("uUseTex");
  m.tex = loc("uTex");
  m.lightDir = loc("uLightDir");
  m.lightColor = loc("uLightColor");
  m.sky = loc("uSky");
  m.ground = loc("uGround");
  m.cameraPos = loc("uCameraPos");
  m.fogColor = loc("uFogColor");
  m.fog = loc("uFog");
  return true;
}

// Follows the same single-attempt rule as the mesh program, including the loss of ready on
// failure.
bool Renderer::Impl::EnsureFxProgram() {
  FxProgram& f = fxProgram;
  if (f.tried) return f.id != 0;
  f.tried = true;
  f.id = Link(engine.GetLog(), FX_VS, FX_FS, "effects", fullPrecision);
  if (!f.id) return ready = false;
  f.viewProj = glGetUniformLocation(f.id, "uViewProj");
  f.shape = glGetUniformLocation(f.id, "uShape");
  return true;
}

bool Renderer::Impl::EnsureUiProgram() {
  UiProgram& u = uiProgram;
  if (u.tried) return u.id != 0;
  u.tried = true;
  u.id = Link(engine.GetLog(), UI_VS, UI_FS, "ui", fullPrecision);
  if (!u.id) return ready = false;
  u.screen = glGetUniformLocation(u.id, "uScreen");
  u.texMode = glGetUniformLocation(u.id, "uTexMode");
  u.tex = glGetUniformLocation(u.id, "uTex");
  return true;
}

// Buffers and the white texture every program draws with; the programs come on first use.
bool Renderer::Impl::BuildShared() {
  // glGetString can return null, for example without a current context; an empty name then matches
  // none of the software rasterisers.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  // This has to be settled before the first program is linked, since Link reads the flag once and
  // programs are not rebuilt.
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
    if (renderer.find(software) != std::string::npos) fullPrecision = true;

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps. This texture has a single level, so without the
  // change it would be incomplete and sample as black instead of white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &fxVao);
  glGenBuffers(1, &fxVbo);
  glBindVertexArray(fxVao);
  // glVertexAttribPointer records the array buffer bound at the time of the call, so the buffer
  // must be bound before the pointers are set. Drawing then needs only the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, fxVbo);
  const auto stride = static_cast<GLsizei>(sizeof(FxVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FxVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FxVertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FxVertex, u)));

  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glGenBuffers(1, &uiIbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  // The index buffer binding is part of the vertex array's state, so it is made while uiVao is
  // bound and must not be undone before uiVao is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  const auto uiStride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glBindVertexArray(0);
  return true;
}

// Needs the GL context still current, as each call here deletes GL objects.
void Renderer::Impl::Release() {
  for (auto& [mesh, gpu] : meshes) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
  }
  meshes.clear();
  for (auto& [id, tex] : textures) {
    GLuint name = id;
    glDeleteTextures(1, &name);
    // The sprite may be gone already (assets die with the engine, after its modules): only
    // the renderer's own table is trusted here, so the sprite keeps a stale id. The next
    // renderer finds it missing from its own table and uploads again.
  }
  textures.clear();
  GLuint buffers[] = {fxVbo, uiVbo, uiIbo};
  glDeleteBuffers(3, buffers);
  GLuint arrays[] = {fxVao, uiVao};
  glDeleteVertexArrays(2, arrays);
  if (whiteTexture) glDeleteTextures(1, &whiteTexture);
  for (GLuint p : {meshProgram.id, fxProgram.id, uiProgram.id})
    if (p) glDeleteProgram(p);
  ReleaseOverdraw();
}

// --- meshes -----------------------------------------------------------------------------------

const Renderer::Impl::GpuMesh* Renderer::Impl::Upload(const std::shared_ptr<const Mesh>& mesh) {
  // The table is keyed by the mesh's address and holds only a weak owner, so it never keeps a mesh
  // alive. DrawCamera stores the returned pointers in its draw items while it uploads further
  // meshes, so the table must be a container whose entries stay in place on insertion.
  auto it = meshes.find(mesh.get());
  if (it != meshes.end()) {
    if (!it->second.owner.expired()) return &it->second;
    // A new mesh at the address of one that died: drop the stale buffers.
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes.erase(it);
  }
  const Mesh& m = *mesh;
  std::vector<float> data;
  // Twelve floats per vertex: 3 position, 3 normal, 4 colour, 2 uv. The loop indexes all four
  // arrays by vertex, which relies on meshes having had their missing attributes filled in when
  // they were made.
  data.reserve(m.VertexCount() * 12);
  for (size_t i = 0; i < m.VertexCount(); ++i) {
    const Vector3 p = m.Positions()[i], n = m.Normals()[i];
    const Color c = m.Colors()[i];
    const Vector2 uv = m.Uvs()[i];
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
  }
  GpuMesh gpu;
  gpu.owner = mesh;
  gpu.indexCount = static_cast<int>(m.Indices().size());
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glGenBuffers(1, &gpu.ibo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.Indices().size() * sizeof(uint32_t)),
               m.Indices().data(), GL_STATIC_DRAW);
  const GLsizei stride = 12 * sizeof(float);
  // Component counts for attribute locations 0 to 3, in the order the floats were packed. The
  // running offset gives byte positions 0, 12, 24 and 40 within a stride of 48.
  const int sizes[4] = {3, 3, 4, 2};
  size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[a]);
  }
  glBindVertexArray(0);
  return &meshes.emplace(mesh.get(), gpu).first->second;
}

void Renderer::Impl::SweepMeshes() {
  framesSinceSweep = 0;
  for (auto it = meshes.begin(); it != meshes.end();) {
    // An expired owner means the last shared pointer to the mesh is gone, so nothing can ask for
    // these buffers again; a new mesh at the same address gets fresh ones from Upload.
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

// --- the frame --------------------------------------------------------------------------------

void Renderer::Impl::Gather() {
  scene.meshes.clear();
  scene.cameras.clear();
  scene.lines.clear();
  scene.trails.clear();
  scene.particles.clear();
  scene.light = nullptr;
  for (Component* c : engine.ComponentsOf<RenderComponent>()) {
    auto* rc = static_cast<RenderComponent*>(c);
    // These raw pointers are valid only for this frame's drawing, which is why the lists are
    // rebuilt every time.
    if (!rc->Enabled() || !rc->Object().ActiveInHierarchy()) continue;
    switch (rc->Kind()) {
      case RenderKind::Mesh: scene.meshes.push_back(static_cast<MeshRenderer*>(rc)); break;
      case RenderKind::Camera: scene.cameras.push_back(static_cast<Camera*>(rc)); break;
      case RenderKind::Light:
        // Later lights are ignored, so the first active one in the component list lights the
        // scene.
        if (!scene.light) scene.light = static_cast<Light*>(rc);
        break;
      case RenderKind::Line: scene.lines.push_back(static_cast<LineRenderer*>(rc)); break;
      case RenderKind::Trail: scene.trails.push_back(static_cast<Trail*>(rc)); break;
      case RenderKind::Particles: scene.particles.push_back(static_cast<ParticleEffect*>(rc)); break;
    }
  }
  // The stable sort keeps cameras of equal depth in the order they were gathered.
  std::stable_sort(scene.cameras.begin(), scene.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

// Expects the mesh program in use and the blend mode set by the caller. The mirrored flag mirrors
// the current GL front-face setting across calls, so the state changes only when an object's
// handedness differs from the previous one's.
void Renderer::Impl::DrawMeshItem(const DrawItem& item, bool& mirrored) {
  const MeshRenderer& mr = *item.renderer;
  const Material& mat = mr.CurrentMaterial();
  const Matrix4& model = item.model;
  float normalMat[9];
  bool flip = false;
  NormalMatrix(model, normalMat, flip);
  if (flip != mirrored) {
    // A mirrored object turns its triangles inside out on screen.
    glFrontFace(flip ? GL_CCW : GL_CW);
    mirrored = flip;
  }
  const MeshProgram& p = ActiveMeshProgram();
  glUniformMatrix4fv(p.model, 1, GL_FALSE, model.m);
  glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, normalMat);
  SetColor4(p.color, mat.DrawColor());
  SetColor4(p.emission, mat.DrawEmission());
  glUniform1f(p.vertexEmission, mat.VertexEmission());
  // Unlit and additive share a shader mode; what sets them apart is the blend mode DrawCamera
  // picks.
  glUniform1i(p.mode, mat.GetShading() == Shading::Lit ? 0 : 1);
  // A texture id of 0 falls back to the untextured path with the white texture bound, so the
  // sampler has a complete texture in either case.
  GLuint tex = mat.Texture() ? TextureFor(mat.Texture()) : 0;
  glUniform1i(p.useTex, tex ? 1 : 0);
  glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture);
  glBindVertexArray(item.gpu->vao);
  glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
  ++current.drawCalls;
  ++current.meshes;
  current.triangles += item.gpu->indexCount / 3;
}

void Renderer::Impl::DrawCamera(const Camera& camera) {
  // The overdraw view starts from zero in all four channels rather than from the camera's clear
  // colour.
  Color clear = overdraw ? Color{0, 0, 0, 0} : camera.clearColor;
  glClearColor(clear.r, clear.g, clear.b, overdraw ? 0.0f : 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Matrix4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
  Vector3 camPos = camera.Object().Position();
  Vector3 camFwd = camera.Object().Forward();

  opaque.clear();
  transparent.clear();
  for (const MeshRenderer* mr : scene.meshes) {
    const std::shared_ptr<const Mesh>& mesh = mr->GetMesh();
    if (!mesh || mesh->TriangleCount() == 0) continue;
    // Uploading comes before the visibility tests, so a mesh reaches the GPU on the first frame it
    // is active, even when it is off-screen.
    const GpuMesh* gpu = Upload(mesh);
    const Material& mat = mr->CurrentMaterial();
    const bool seeThrough = mat.IsTransparent();
    // Nothing of it would show: blended at alpha 0 (additive too) adds nothing, and transparent
    // meshes leave the depth buffer alone.
    if (seeThrough && !(mat.DrawColor().a > 0.0f)) {
      ++current.hidden;
      continue;
    }
    Matrix4 model = mr->Object().LocalToWorld();
    // The mesh bounds are in local space, so they are tested with the full local-to-clip matrix
    // and no world-space box is needed.
    if (BoxOutsideView(viewProj * model, mesh->BoundsMin(), mesh->BoundsMax())) {
      ++current.culled;
      continue;
    }
    if (seeThrough)
      transparent.push_back({mr, gpu, model, Vector3::Dot(mr->Object().Position() - camPos, camFwd)});
    else
      opaque.push_back(
          {mr, gpu, model, BoxNearestDepth(model, mesh->BoundsMin(), mesh->BoundsMax(), camPos, camFwd)});
  }
  // Opaque near to far, so that the depth test turns away what lies behind before it is shaded
  // (the frame is fill-bound). By the nearest point of the bounds: a long object (a stand, a
  // strip of field) reaches near the camera while its origin lies far off. Equal depths grouped
  // by mesh. Transparent far to near.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    // When just one of the two is a backdrop, a goes first exactly if b is the backdrop. This
    // comes ahead of depth, so a ground whose nearest corner lies at -2 is still drawn after a
    // player at 5.
    if (a.renderer->drawBehindOpaque != b.renderer->drawBehindOpaque) return b.renderer->drawBehindOpaque;
    return a.depth != b.depth ? a.depth < b.depth : a.gpu < b.gpu;
  });
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  // Light: the scene's, or a default sun over the viewer's shoulder.
  Vector3 lightDir = Vector3{0.35f, -0.8f, 0.45f}.Normalized();
  Color lightColor = Light::DEFAULT_COLOR;
  float intensity = Light::DEFAULT_INTENSITY;
  Color sky = Light::DEFAULT_SKY, ground = Light::DEFAULT_GROUND;
  if (scene.light) {
    lightDir = scene.light->Direction();
    lightColor = scene.light->color;
    intensity = scene.light->intensity;
    sky = scene.light->ambientSky;
    ground = scene.light->ambientGround;
  }

  // The screen is already cleared by now, so a failed program leaves this camera's view empty
  // rather than stale. Shadows and effects are skipped too.
  if (!EnsureMeshProgram()) return;
  const MeshProgram& p = ActiveMeshProgram();
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(p.lightDir, lightDir.x, lightDir.y, lightDir.z);
  SetColor3(p.lightColor, lightColor * intensity);
  SetColor3(p.sky, sky);
  SetColor3(p.ground, ground);
  glUniform3f(p.cameraPos, camPos.x, camPos.y, camPos.z);
  SetColor3(p.fogColor, camera.clearColor);
  float fogSpan = camera.fogEnd - camera.fogStart;
  // Sends the reciprocal so that the shader multiplies instead of dividing: 40 to 160 gives 1 /
  // 120. A span of zero or less sends 0, which makes the haze 0 at every distance.
  glUniform2f(p.fog, camera.fogStart, fogSpan > 0.0f ? 1.0f / fogSpan : 0.0f);
  glUniform1i(p.tex, 0);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our meshes are wound so that Cross(b - a, c - a) points outwards; with the left-handed
  // view that is clockwise on screen.
  glFrontFace(GL_CW);
  bool mirrored = false;
  SetBlend(Blend::Opaque);
  for (const DrawItem& item : opaque) DrawMeshItem(item, mirrored);

  // Blob shadows lie on the ground over the opaque scene.
  fx.clear();
  fxBatches.clear();
  BuildBlobShadows(viewProj);
  // From here to the end of the effects, depth is tested but not written: blended surfaces are
  // hidden by opaque ones but do not hide each other.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The negative offset pulls the shadows slightly towards the viewer in depth, so they do not
  // flicker against the ground they lie on.
  glPolygonOffset(-1.0f, -4.0f);
  DrawFx(viewProj);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Drawing the shadows may have changed the program. Uniform values stay with their program, so
  // the camera and light settings made above still hold and only the binding has to be renewed.
  glUseProgram(p.id);
  for (const DrawItem& item : transparent) {
    bool additive = item.renderer->CurrentMaterial().GetShading() == Shading::Additive;
    SetBlend(additive ? Blend::Additive : Blend::Alpha);
    DrawMeshItem(item, mirrored);
  }
  glFrontFace(GL_CW);

  // The batch lists are shared with the blob shadows, so they are emptied again or the shadows
  // would be drawn twice.
  fx.clear();
  fxBatches.clear();
  BuildEffects(camera);
  // Ribbons and billboards have no inside, so both faces are drawn.
  glDisable(GL_CULL_FACE);
  DrawFx(viewProj);
  if (debugLines) DrawDebugLines(viewProj);
  // Depth writes go back on so that the next clear reaches the depth buffer, and blending goes off
  // so that it does not leak into later drawing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine
