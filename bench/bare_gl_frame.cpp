// The floor under the game's cold start: the least a program can do to show one offscreen frame
// the way the game opens its offscreen context (SDL's offscreen video driver, EGL, an OpenGL ES
// 3.0 context with the same buffer sizes), clear it and read it back. cold_start runs this beside
// the game; nothing here is the game's, so that the gap between the two is all the game's own.
//
// usage: bare_gl_frame [WxH]   (540x960 by default, the game's screen)

#include <SDL.h>

#include <cstdio>
#include <vector>

#include <GLES3/gl3.h>

int main(int argc, char** argv) {
  int w = 540, h = 960;
  if (argc > 1 && (std::sscanf(argv[1], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0)) {
    std::fprintf(stderr, "usage: bare_gl_frame [WxH]\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_gl_frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, w, h, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bare_gl_frame: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GL_MakeCurrent(window, context);

  glViewport(0, 0, w, h);
  glClearColor(0.53f, 0.76f, 0.92f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The read-back must have happened: a pixel of the clear colour proves the frame was drawn.
  const int ok = pixels[0] == 135 || pixels[0] == 136;
  SDL_GL_SwapWindow(window);

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (!ok) {
    std::fprintf(stderr, "bare_gl_frame: the frame read back is not the clear colour\n");
    return 1;
  }
  return 0;
}
