#pragma once

// A headless engine with the UI module and one screen-overlay root, plus builders for the
// widgets the tests need.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"

#include "ExpectNear.h"

namespace uitest {

using namespace engine;

inline std::string FontPath() {
#ifdef GD_DEFAULT_ASSET_DIR
  return std::string(GD_DEFAULT_ASSET_DIR) + "/" + UiSystem::FONT_FILE;
#else
  return UiSystem::SYSTEM_FONT;
#endif
}

inline EngineConfig Screen(int w, int h) {
  EngineConfig c;
  c.screenWidth = w;
  c.screenHeight = h;
  return c;
}

class UiScene {
 public:
  explicit UiScene(int w = 1080, int h = 1920, UiConfig config = {FontPath(), true}) : engine(Screen(w, h)) {
    engine.GetLog().SetCapture(true);
    ui = engine.AddModule(std::make_unique<UiSystem>(engine, std::move(config)));
    rootObject = engine.CreateObject("Canvas");
    root = rootObject->AddComponent<UiRoot>();
  }

  // An object with a rectangle pinned at `anchor` (pivot there too), offset and size in
  // reference units.
  SceneObject* Rect(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 offset,
                    Vector2 size) {
    SceneObject* o = engine.CreateObject(name, parent ? parent : rootObject);
    o->AddComponent<UiRect>()->Place(anchor, offset, size);
    return o;
  }
  // A full-parent rectangle.
  SceneObject* Stretched(const std::string& name, SceneObject* parent) {
    SceneObject* o = engine.CreateObject(name, parent ? parent : rootObject);
    o->AddComponent<UiRect>()->Stretch();
    return o;
  }
  // A button with a plain image, counting its clicks.
  Button* MakeButton(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 offset,
                     Vector2 size, int* clicks) {
    SceneObject* o = Rect(name, parent, anchor, offset, size);
    o->AddComponent<ImageWidget>();
    Button* b = o->AddComponent<Button>();
    if (clicks) b->AddOnClick([clicks] { ++*clicks; });
    return b;
  }

  // Pointer helpers: raw events, then one frame.
  void Down(Vector2 p) {
    engine.GetInput().PointerDown(p);
    engine.Step();
  }
  void Move(Vector2 p) {
    engine.GetInput().PointerMove(p);
    engine.Step();
  }
  void Up(Vector2 p) {
    engine.GetInput().PointerUp(p);
    engine.Step();
  }
  void Tap(Vector2 p) {
    Down(p);
    Up(p);
  }

  Engine engine;
  UiSystem* ui;
  SceneObject* rootObject;
  UiRoot* root;
};

// UI positions are in pixels of the reference canvas: a thousandth of one is equal.
inline void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f) { testsupport::ExpectNear(a, b, eps); }
inline void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) { testsupport::ExpectNear(a, b, eps); }

}  // namespace uitest
