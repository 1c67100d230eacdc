/*
 * Runs Dear ImGui on the SDL window and GL context that are current at construction. Input reaches
 * ImGui through HandleEvent, and OnEndFrame then builds and renders one whole ImGui frame. Both
 * return early unless open_ is set, which SetOpen allows only after the constructor has set
 * ready_, so neither runs without a context and its backends.
 */
#include "engine/inspect/InspectorHost.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <imgui_impl_opengl3.h>

namespace engine {

InspectorHost::InspectorHost(Engine& engine) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_GLContext gl = SDL_GL_GetCurrentContext();
  if (!window || !gl) {
    engine.GetLog().Error("Inspector: no current window and GL context; the inspector stays off");
    return;
  }
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini in the working directory: the layout is fixed
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Alpha = 0.92f;
  if (!ImGui_ImplSDL2_InitForOpenGL(window, gl) || !ImGui_ImplOpenGL3_Init("#version 300 es")) {
    engine.GetLog().Error("Inspector: the ImGui backends did not start; the inspector stays off");
    return;
  }
  ready_ = true;
}

InspectorHost::~InspectorHost() {
  if (!context_) return;
  // ImGui works on one global current context, so each entry point selects its own first. The
  // backends shut down before the context that holds their state is destroyed.
  ImGui::SetCurrentContext(context_);
  if (ready_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext(context_);
}

void InspectorHost::AddPanel(std::string title, std::function<void()> draw) {
  panels_.push_back({std::move(title), std::move(draw)});
}

bool InspectorHost::SelectPanel(const std::string& title) {
  // With duplicate titles the first panel added wins.
  for (size_t i = 0; i < panels_.size(); ++i)
    if (panels_[i].title == title) {
      select_ = static_cast<int>(i);
      return true;
    }
  return false;
}

bool InspectorHost::HandleEvent(const void* event) {
  if (!open_) return false;
  const auto* e = static_cast<const SDL_Event*>(event);
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_ProcessEvent(e);
  // ImGui settles these capture flags in NewFrame, so the answer reflects the windows of the last
  // drawn frame. ImGui gets the event whether or not it is also left to the game.
  const ImGuiIO& io = ImGui::GetIO();
  switch (e->type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
  }
}

void InspectorHost::OnEndFrame() {
  if (!open_) return;
  // Hooks run before NewFrame, so they must not draw with ImGui.
  for (auto& hook : hooks_) hook();
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();

  const ImGuiIO& io = ImGui::GetIO();
  // The lower part of a portrait screen: the field's upper part stays in view.
  const float height = io.DisplaySize.y * 0.5f;
  // Applies only at first use, so the window can be moved afterwards. A display 1600 high puts it
  // at y 800 with height 800.
  ImGui::SetNextWindowPos(ImVec2(0.0f, io.DisplaySize.y - height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (ImGui::Begin("Inspector (F1)")) {
    if (ImGui::BeginTabBar("panels")) {
      for (size_t i = 0; i < panels_.size(); ++i) {
        ImGuiTabItemFlags flags = select_ == static_cast<int>(i) ? ImGuiTabItemFlags_SetSelected : 0;
        if (ImGui::BeginTabItem(panels_[i].title.c_str(), nullptr, flags)) {
          ImGui::BeginChild("panel");
          panels_[i].draw();
          ImGui::EndChild();
          ImGui::EndTabItem();
        }
      }
      // Cleared only once the tab bar has been drawn, so a request made while the window is
      // collapsed waits until it is expanded.
      select_ = -1;
      ImGui::EndTabBar();
    }
  }
  // End must follow Begin even when Begin returned false, unlike the tab calls, which are closed
  // only on success.
  ImGui::End();

  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
