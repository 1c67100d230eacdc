#include "engine/platform/Platform.h"

#include <SDL.h>
#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include <GLES3/gl3.h>

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/PointerRouter.h"
#include "engine/platform/WindowShape.h"

#if defined(__SANITIZE_ADDRESS__)
#define GD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GD_ASAN 1
#endif
#endif

namespace engine {

namespace {

// Mesa unloads its drivers at exit while their globals still point at heap blocks, which
// LeakSanitizer then reports as leaks from an unknown module. Loading them once more with
// RTLD_NODELETE keeps them mapped to the end, and the reports go away.
void KeepGlDriversLoaded() {
#ifdef GD_ASAN
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  for (const char* lib :
       {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
        "libEGL_mesa.so.0", "libGLX_mesa.so.0"})
    dlopen(lib, RTLD_NOW | RTLD_NODELETE);
#endif
}

// An 8-bit RGBA PNG of a frame read back from GL (rows bottom-up), written top row first.
// zlib's fastest level on unfiltered rows: through stb's encoder, even at its fastest setting,
// the screenshot was a tenth of a cold start. The rows go to zlib straight from the frame, each
// after its filter byte, so that nothing frame-sized is copied on the way.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  const size_t row = static_cast<size_t>(w) * 4;
  if (w <= 0 || h <= 0 || rgba.size() < row * static_cast<size_t>(h)) return false;
  z_stream z{};
  if (deflateInit(&z, 1) != Z_OK) return false;
  std::vector<uint8_t> packed(deflateBound(&z, static_cast<uLong>((row + 1) * static_cast<size_t>(h))));
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  uint8_t filter = 0;  // none
  bool ok = true;
  for (int y = 0; y < h && ok; ++y) {
    z.next_in = &filter;
    z.avail_in = 1;
    ok = deflate(&z, Z_NO_FLUSH) == Z_OK;
    z.next_in = const_cast<uint8_t*>(rgba.data() + row * static_cast<size_t>(h - 1 - y));
    z.avail_in = static_cast<uInt>(row);
    ok = ok && deflate(&z, Z_NO_FLUSH) == Z_OK;
  }
  ok = ok && deflate(&z, Z_FINISH) == Z_STREAM_END;
  const size_t packedSize = z.total_out;
  deflateEnd(&z);
  if (!ok) return false;

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto put = [&ok, f](const void* data, size_t size) { ok = ok && std::fwrite(data, 1, size, f) == size; };
  auto chunk = [&](const char* type, const uint8_t* data, size_t size) {
    uint8_t be[4];
    auto be32 = [&be](uint32_t v) {
      for (int k = 0; k < 4; ++k) be[k] = static_cast<uint8_t>(v >> (24 - 8 * k));
    };
    be32(static_cast<uint32_t>(size));
    put(be, 4);
    put(type, 4);
    if (size) put(data, size);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    be32(static_cast<uint32_t>(crc));
    put(be, 4);
  };
  static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  put(SIGNATURE, sizeof(SIGNATURE));
  uint8_t header[13] = {};
  for (int k = 0; k < 4; ++k) {
    header[k] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (24 - 8 * k));
    header[4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (24 - 8 * k));
  }
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  chunk("IHDR", header, sizeof(header));
  chunk("IDAT", packed.data(), packedSize);
  chunk("IEND", nullptr, 0);
  return std::fclose(f) == 0 && ok;
}

std::string GlString(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

}  // namespace

struct Platform::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdlVideo = false;
  PlatformConfig config;
  Engine* engine = nullptr;
  std::unique_ptr<PointerRouter> pointer;
  std::optional<WindowShape> shape;  // windowed only
  std::vector<uint8_t> frame;
  int frameW = 0, frameH = 0;
  std::string driver, glVersion, glRenderer;
  GLsync lastFrameDone = nullptr;  // offscreen: signalled once the previous frame is rasterised
  std::function<bool(const void*)> eventFilter;
  std::function<void(int)> functionKey;
  std::function<double(int64_t)> frameDt;
  std::function<void()> afterCapture;  // set: capture the next frame, then call it

  void Fail(Engine& e, const std::string& what) {
    e.GetLog().Error("Platform: " + what + ": " + SDL_GetError());
  }
  void UpdateSizes(Engine& e) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
      dw = ww;
      dh = wh;
    }
    e.GetInput().SetScreenSize(dw, dh);
    if (pointer) pointer->SetSizes(ww, wh, dw, dh);
    glViewport(0, 0, dw, dh);
  }
  // Every key the game reacts to. The keys that edit text go to the input only when they are
  // not part of a shortcut.
  void OnKeyDown(Engine& e, const SDL_KeyboardEvent& k) {
    Input& input = e.GetInput();
    const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    switch (k.keysym.sym) {
      case SDLK_F11:
        if (!k.repeat) ToggleFullscreen(e);
        break;
      case SDLK_BACKSPACE: input.PressKey(Key::Backspace); break;  // repeats while held
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        if (k.repeat) break;
        if (alt)
          ToggleFullscreen(e);
        else
          input.PressKey(Key::Enter);
        break;
      case SDLK_ESCAPE:
      case SDLK_AC_BACK:  // a phone's back key
        if (!k.repeat) input.PressKey(Key::Escape);
        break;
      default:
        // The other function keys belong to the developer tools (F11 is taken above).
        if (k.keysym.sym >= SDLK_F1 && k.keysym.sym <= SDLK_F12 && !k.repeat && functionKey)
          functionKey(static_cast<int>(k.keysym.sym - SDLK_F1) + 1);
        break;
    }
  }
  void ToggleFullscreen(Engine& e) {
    if (!window) return;
    bool on = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      Fail(e, on ? "cannot leave fullscreen" : "cannot go fullscreen");
      return;
    }
    e.GetLog().Info(on ? "Platform: windowed" : "Platform: fullscreen");
    UpdateSizes(e);
  }
  void OnResized(Engine& e) {
    if (shape) {
      Uint32 flags = SDL_GetWindowFlags(window);
      bool filling = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0;
      int w = 0, h = 0;
      SDL_GetWindowSize(window, &w, &h);
      if (auto fitted = shape->Resized({w, h}, filling))
        SDL_SetWindowSize(window, fitted->width, fitted->height);
    }
    UpdateSizes(e);
  }
  void Capture(Engine& e) {
    int w = e.GetInput().ScreenWidth(), h = e.GetInput().ScreenHeight();
    frame.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Before the swap: afterwards the back buffer's contents are undefined.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    for (size_t i = 3; i < frame.size(); i += 4) frame[i] = 255;
    frameW = w;
    frameH = h;
  }
  // The offscreen surface is an EGL pbuffer, and swapping a pbuffer does nothing at all: no
  // flush and no wait. Nothing then holds the CPU back, and the driver keeps queuing frames of
  // commands that its rasteriser threads have not caught up with (on llvmpipe about 2.5 MB more
  // memory a frame at 540x960, 1.6 GB after 600 frames). A window's swap throttles; this does the
  // same: the frame just drawn is sent off, and the CPU waits until the one before it has been
  // rasterised, so the next frame's game work still overlaps this one's rasterising.
  void ThrottleOffscreen() {
    GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (lastFrameDone) {
      // Bounded, so that a lost fence cannot hang a batch run; one frame takes milliseconds.
      glClientWaitSync(lastFrameDone, 0, 2'000'000'000);
      glDeleteSync(lastFrameDone);
    }
    lastFrameDone = done;
  }
};

Platform::Platform() : impl_(std::make_unique<Impl>()) {}
Platform::~Platform() { Close(); }

bool Platform::IsOpen() const { return impl_->context != nullptr; }
const std::vector<uint8_t>& Platform::FramePixels() const { return impl_->frame; }
int Platform::FrameWidth() const { return impl_->frameW; }
int Platform::FrameHeight() const { return impl_->frameH; }
std::string Platform::VideoDriver() const { return impl_->driver; }
uint32_t Platform::WindowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

void Platform::ToggleFullscreen() {
  if (impl_->engine) impl_->ToggleFullscreen(*impl_->engine);
}

bool Platform::Fullscreen() const {
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}
std::string Platform::GlVersion() const { return impl_->glVersion; }
std::string Platform::GlRenderer() const { return impl_->glRenderer; }

std::array<uint8_t, 4> Platform::PixelAt(int x, int y) const {
  const Impl& m = *impl_;
  if (x < 0 || y < 0 || x >= m.frameW || y >= m.frameH) return {0, 0, 0, 0};
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m.frameW) + static_cast<size_t>(x)) * 4;
  return {m.frame[i], m.frame[i + 1], m.frame[i + 2], m.frame[i + 3]};
}

bool Platform::Open(Engine& engine, const PlatformConfig& config) {
  Close();
  Impl& m = *impl_;
  m.config = config;
  m.engine = &engine;
  KeepGlDriversLoaded();

  if (config.offscreen)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // EGL on X11 too, as on Android, so both paths create contexts the same way.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    m.Fail(engine, "cannot start the video subsystem");
    return false;
  }
  m.sdlVideo = true;
  m.driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!config.offscreen) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  m.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              config.width, config.height, flags);
  if (!m.window) {
    m.Fail(engine, "cannot create a " + std::to_string(config.width) + "x" + std::to_string(config.height) +
                       " window on the " + m.driver + " driver");
    Close();
    return false;
  }
  m.context = SDL_GL_CreateContext(m.window);
  if (!m.context) {
    m.Fail(engine, "cannot create an OpenGL ES 3.0 context on the " + m.driver + " driver");
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  m.glVersion = GlString(GL_VERSION);
  m.glRenderer = GlString(GL_RENDERER);
  if (m.glVersion.rfind("OpenGL ES 3", 0) != 0) {
    engine.GetLog().Error("Platform: needs OpenGL ES 3, the driver gave \"" + m.glVersion + "\"");
    Close();
    return false;
  }
  SDL_GL_SetSwapInterval(!config.offscreen && config.vsync ? 1 : 0);
  // A desktop SDL starts with text input on; here it is on only while a text entry has the
  // focus, as on a phone, where it brings up the on-screen keyboard.
  SDL_StopTextInput();
  m.pointer = std::make_unique<PointerRouter>(engine.GetInput());
  if (!config.offscreen) m.shape.emplace(WindowSize{config.width, config.height});
  m.UpdateSizes(engine);
  engine.GetLog().Info("Platform: " + m.driver + " video, " + m.glVersion + " (" + m.glRenderer + "), " +
                       std::to_string(engine.GetInput().ScreenWidth()) + "x" +
                       std::to_string(engine.GetInput().ScreenHeight()) + " pixels");
  return true;
}

void Platform::Close() {
  Impl& m = *impl_;
  if (m.lastFrameDone) {
    glDeleteSync(m.lastFrameDone);
    m.lastFrameDone = nullptr;
  }
  if (m.context) {
    SDL_GL_DeleteContext(m.context);
    m.context = nullptr;
  }
  if (m.window) {
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
  }
  if (m.sdlVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    m.sdlVideo = false;
  }
  m.pointer.reset();
  m.shape.reset();
  m.engine = nullptr;
}

void Platform::LeaveToExit() {
  Impl& m = *impl_;
  m.lastFrameDone = nullptr;
  m.context = nullptr;
  m.window = nullptr;
  m.sdlVideo = false;
  Close();
}

void Platform::SetEventFilter(std::function<bool(const void*)> filter) {
  impl_->eventFilter = std::move(filter);
}
void Platform::SetFrameLengths(std::function<double(int64_t)> frameDt) {
  impl_->frameDt = std::move(frameDt);
}
void Platform::CaptureNextFrame(std::function<void()> then) { impl_->afterCapture = std::move(then); }
void Platform::SetFunctionKeyHandler(std::function<void(int)> handler) {
  impl_->functionKey = std::move(handler);
}

void Platform::PumpEvents(Engine& engine) {
  Impl& m = *impl_;
  if (!m.window) return;
  PointerRouter& p = *m.pointer;
  Input& input = engine.GetInput();
  if (input.TextInputWanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (input.TextInputWanted())
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (m.eventFilter && m.eventFilter(&e)) continue;
    if (!m.config.liveInput) {
      // A replay brings its own pointer, pauses and screen size.
      switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
        case SDL_WINDOWEVENT:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: continue;
        default: break;
      }
    }
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: engine.RequestQuit(); break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        p.Cancel();
        engine.SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND: engine.SetPaused(false); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            p.Cancel();
            engine.SetPaused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED: engine.SetPaused(false); break;
          case SDL_WINDOWEVENT_CLOSE:
            // The window's close control. SDL turns a close of its last window into SDL_QUIT
            // as well, but only of the last one and only under its default hint: closing the
            // game's window always ends the game.
            if (e.window.windowID == SDL_GetWindowID(m.window)) engine.RequestQuit();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: m.UpdateSizes(engine); break;
          case SDL_WINDOWEVENT_RESIZED: m.OnResized(engine); break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        p.MouseDown(e.button.button == SDL_BUTTON_LEFT, static_cast<float>(e.button.x),
                    static_cast<float>(e.button.y), e.button.which == SDL_TOUCH_MOUSEID);
        break;
      case SDL_MOUSEBUTTONUP:
        p.MouseUp(e.button.button == SDL_BUTTON_LEFT, static_cast<float>(e.button.x),
                  static_cast<float>(e.button.y), e.button.which == SDL_TOUCH_MOUSEID);
        break;
      case SDL_MOUSEMOTION:
        p.MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                    e.motion.which == SDL_TOUCH_MOUSEID);
        break;
      case SDL_FINGERDOWN:
        p.FingerDown(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, e.tfinger.touchId == SDL_MOUSE_TOUCHID);
        break;
      case SDL_FINGERUP:
        p.FingerUp(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, e.tfinger.touchId == SDL_MOUSE_TOUCHID);
        break;
      case SDL_FINGERMOTION:
        p.FingerMove(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, e.tfinger.touchId == SDL_MOUSE_TOUCHID);
        break;
      case SDL_TEXTINPUT: input.TypeText(e.text.text); break;
      case SDL_KEYDOWN: m.OnKeyDown(engine, e.key); break;
      default: break;
    }
  }
}

int64_t Platform::Run(Engine& engine, const RunOptions& options, const std::function<bool()>& until) {
  Impl& m = *impl_;
  if (!m.window) {
    engine.GetLog().Error("Platform: Run without an open window; call Open first");
    return 0;
  }
  using Clock = FramePacer::Clock;
  const bool realTime = options.fixedDt <= 0.0;
  // Offscreen runs with a fixed frame time are batch jobs (screenshots, bots): no cap.
  const bool paced = realTime || !m.config.offscreen;
  int64_t frames = 0;
  bool pauseDelivered = false;
  Clock::time_point frameStart = Clock::now();
  Clock::time_point lastStart = frameStart - FramePacer::Period(engine.GetTime().TargetFrameRate());

  while (options.frames < 0 || frames < options.frames) {
    PumpEvents(engine);
    if (engine.QuitRequested()) break;
    if (engine.Paused() && pauseDelivered && !m.config.offscreen && m.config.liveInput) {
      // In the background: wait for the next event instead of spinning. (Offscreen there is
      // nobody to bring the app back, so an offscreen run never idles.)
      SDL_WaitEventTimeout(nullptr, 100);
      frameStart = Clock::now();
      lastStart = frameStart;
      continue;
    }
    Clock::time_point now = Clock::now();
    double dt = realTime ? std::chrono::duration<double>(now - lastStart).count() : options.fixedDt;
    if (m.frameDt) dt = m.frameDt(engine.GetTime().FrameCount() + 1);
    lastStart = now;
    engine.Frame(dt);
    pauseDelivered = engine.Paused();
    ++frames;
    bool last =
        (options.frames >= 0 && frames >= options.frames) || engine.QuitRequested() || (until && until());
    std::function<void()> afterCapture = std::move(m.afterCapture);
    m.afterCapture = nullptr;
    if ((options.captureLastFrame && last) || afterCapture) m.Capture(engine);
    SDL_GL_SwapWindow(m.window);
    if (m.config.offscreen) m.ThrottleOffscreen();
    if (afterCapture) afterCapture();
    if (last) break;
    if (paced) {
      frameStart = FramePacer::NextStart(frameStart, Clock::now(), engine.GetTime().TargetFrameRate());
      std::this_thread::sleep_until(frameStart);
    }
  }
  // A close is made to last at once: nothing after this point may be allowed to lose it.
  if (engine.QuitRequested()) engine.Prefs().Flush();
  return frames;
}

bool Platform::SaveScreenshot(const std::string& path) {
  Impl& m = *impl_;
  Log* log = m.engine ? &m.engine->GetLog() : nullptr;
  if (m.frame.empty()) {
    if (log) log->Error("Platform: no frame captured for the screenshot " + path);
    return false;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!WritePng(path, m.frameW, m.frameH, m.frame)) {
    if (log) log->Error("Platform: cannot write the screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace engine
