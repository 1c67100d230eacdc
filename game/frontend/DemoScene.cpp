/*
 * Cycles through the preview objects with an endless timed sequence, while each tick turns the
 * object that carries them. The sequence, Next and Prev all go through Show, which swaps the
 * active object and moves currentIndex.
 */
#include "game/frontend/DemoScene.h"

#include "engine/render/Camera.h"

namespace game {

using namespace engine;

void DemoScene::OnCreate() {
  if (Camera* cam = FindMainCamera(GetEngine())) cameraTransform = &cam->Object();
  StartTurntable();
}

void DemoScene::StartTurntable() { StartSequence(Turntable(), "Turntable"); }

TimedSequence DemoScene::Turntable() {
  for (;;) {
    co_await WaitSeconds(2.0f);
    Object().SetRotation(Quaternion::Identity());
    Next();
  }
}

void DemoScene::OnTick() { Object().RotateLocal(Vector3::Up(), speed * GetEngine().GetTime().DeltaTime()); }

// The index must be within the list; Next and Prev see to that by wrapping, so with three objects
// 2 goes on to 0 and 0 back to 2. Hiding comes before showing, so a single object ends up active.
void DemoScene::Show(int index) {
  if (previewObjects.empty()) return;
  if (SceneObject* old = previewObjects[static_cast<size_t>(currentIndex)].Get()) old->SetActive(false);
  currentIndex = index;
  if (SceneObject* now = previewObjects[static_cast<size_t>(currentIndex)].Get()) now->SetActive(true);
}

void DemoScene::Next() {
  int n = static_cast<int>(previewObjects.size());
  if (n == 0) return;
  Show(currentIndex + 1 < n ? currentIndex + 1 : 0);
}

void DemoScene::Prev() {
  int n = static_cast<int>(previewObjects.size());
  if (n == 0) return;
  Show(currentIndex > 0 ? currentIndex - 1 : n - 1);
}

}  // namespace game
