#pragma once

// The window, the GL context and the real-time loop (SDL2 and OpenGL ES 3.0, as on Android).
//
// Open() makes a window (or, offscreen, a surface with no display at all through SDL's
// "offscreen" video driver) with an OpenGL ES 3.0 context and leaves that context current;
// construct the Renderer after it and shut the engine down before Close(). Headless runs do not
// use this class at all.
//
// The loop turns window events into the engine's primary pointer, typed text and screen size,
// keeps the platform's text input on while the engine asks for it, pauses the engine while the
// app is in the background or the window has lost focus (after one more frame that delivers
// the pause), and caps the frame rate at the game's target (60 by default). A close request
// (the window's close control, SDL_QUIT) ends the run before another frame starts, whatever
// the game is doing, and the preferences store is flushed on the way out. A resized window keeps
// the game's portrait aspect until the player drags it to another shape (WindowShape.h).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct PlatformConfig {
  int width = 540;  // window or offscreen size; a high-DPI window has more pixels
  int height = 960;
  bool offscreen = false;
  std::string title = "Gridiron Dash";
  bool vsync = true;  // windowed only
  // False while a replay drives the run: the window's pointer, focus and size events do not
  // reach the engine, and a paused engine never idles (the replay resumes it).
  bool liveInput = true;
};

struct RunOptions {
  int64_t frames = -1;            // stop after this many frames; negative: until quit
  double fixedDt = 0.0;           // every frame lasts this many unscaled seconds; 0: real time
  bool captureLastFrame = false;  // keep the pixels of the last frame for SaveScreenshot

  static RunOptions Fixed(int64_t frames, double dt, bool capture = false) {
    RunOptions o;
    o.frames = frames;
    o.fixedDt = dt;
    o.captureLastFrame = capture;
    return o;
  }
};

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // False (with a log line saying why) if no window or no ES 3 context could be made.
  bool Open(Engine& engine, const PlatformConfig& config);
  void Close();
  // For a program about to exit: lets go of the window and the GL context without destroying
  // them, the process's end frees them (destroying a context that compiled and filled the game's
  // programs and textures is milliseconds of freeing for nothing). The platform is closed after.
  void LeaveToExit();
  bool IsOpen() const;

  // Runs frames until the limit, a quit request, a closed window or `until` (checked after
  // every frame: true makes that frame the last). Returns the frames run.
  int64_t Run(Engine& engine, const RunOptions& options, const std::function<bool()>& until = {});
  // Delivers pending window events to the engine (Run does this every frame).
  void PumpEvents(Engine& engine);

  // Sees every window event first (the SDL_Event, as an opaque pointer, for a layer that
  // links SDL itself); returning true keeps it from the engine.
  void SetEventFilter(std::function<bool(const void* event)> filter);
  // When set, Run gives the frame the engine will count as n frameDt(n) unscaled seconds,
  // whatever its options say (a replay of a run in real time).
  void SetFrameLengths(std::function<double(int64_t frame)> frameDt);
  // F1..F12 pressed (not repeats): the developer tools' keys. The number of the key.
  void SetFunctionKeyHandler(std::function<void(int key)> handler);

  // Captures the next frame Run draws, as for the last frame of a run, then calls `then` (which
  // may call SaveScreenshot) after that frame.
  void CaptureNextFrame(std::function<void()> then);

  // Writes the last captured frame as PNG. False (logged) if none was captured or on error.
  bool SaveScreenshot(const std::string& path);
  // The last captured frame: RGBA rows bottom-up, as GL reads them; alpha is always 255.
  const std::vector<uint8_t>& FramePixels() const;
  int FrameWidth() const;
  int FrameHeight() const;
  // A pixel of the captured frame, origin bottom-left; zero outside.
  std::array<uint8_t, 4> PixelAt(int x, int y) const;

  // F11 and Alt+Enter toggle a fullscreen window on the desktop's own mode.
  void ToggleFullscreen();
  bool Fullscreen() const;
  // The window's id in the platform's window events (0 when closed).
  uint32_t WindowId() const;

  std::string VideoDriver() const;
  std::string GlVersion() const;
  std::string GlRenderer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
