#pragma once

// The developer inspector: Dear ImGui over the game, on the game's own window and ES 3 context.
//
// Closed (the default), it does nothing in a frame and lets every event through. Open, it draws
// one window with a tab per panel at the end of each frame, over everything the frame drew,
// and keeps the pointer events that land on it (ImGui's WantCaptureMouse) from the game; the
// rest go on to the game as if it were closed.
//
// Construct it once the platform's window and GL context exist and are current (it needs
// both); add it to the engine after every module that draws. Panels are plain functions that
// make ImGui calls; they run only while the inspector is open, and only the chosen tab's.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

struct ImGuiContext;

namespace engine {

class InspectorHost : public EngineModule {
 public:
  explicit InspectorHost(Engine& engine);
  ~InspectorHost() override;
  InspectorHost(const InspectorHost&) = delete;
  InspectorHost& operator=(const InspectorHost&) = delete;

  // False (with a log line) when there was no current window and context to draw on.
  bool Ready() const { return ready_; }
  bool IsOpen() const { return open_; }
  void SetOpen(bool open) { open_ = open && ready_; }
  void Toggle() { SetOpen(!open_); }

  // Adds a tab; tabs keep the order they were added in.
  void AddPanel(std::string title, std::function<void()> draw);
  // Called at the start of every frame the inspector is open, whichever tab shows (a panel
  // that keeps a history samples there).
  void AddOpenFrameHook(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }
  // The tab shown when the inspector next opens (by title); false if there is none.
  bool SelectPanel(const std::string& title);

  // The platform's event filter: `event` is an SDL_Event. True when the inspector takes it.
  bool HandleEvent(const void* event);

  void OnEndFrame() override;

 private:
  struct Panel {
    std::string title;
    std::function<void()> draw;
  };
  ImGuiContext* context_ = nullptr;
  bool ready_ = false;
  bool open_ = false;
  std::vector<Panel> panels_;
  std::vector<std::function<void()>> hooks_;
  int select_ = -1;  // a tab to bring to the front at the next open frame
};

}  // namespace engine
