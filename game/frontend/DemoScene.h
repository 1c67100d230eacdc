#pragma once

// A turntable: shows its preview objects one after another, turning. Every 2 s of scaled time
// its rotation goes back to none and the next object is shown; Next and Prev step by hand (the
// shop's arrows). The objects are children of the turntable or below it, only the current one
// active.

#include <vector>

#include "engine/core/Engine.h"

namespace game {

class DemoScene : public engine::Script {
 public:
  float speed = 0.0f;  // scene-set: degrees per second about its own up axis
  std::vector<engine::Handle<engine::SceneObject>> previewObjects;  // scene-set
  int currentIndex = 0;
  engine::Handle<engine::SceneObject> cameraTransform;  // the main camera, taken at creation

  void OnCreate() override;
  void OnTick() override;

  void Next();
  void Prev();
  // Starts another turntable sequence beside the one of the create hook (each steps on its own).
  void StartTurntable();

 private:
  engine::TimedSequence Turntable();
  void Show(int index);
};

}  // namespace game
