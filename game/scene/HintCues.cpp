#include "game/scene/HintCues.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UiRect.h"
#include "game/defense/PlayerCollider.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

namespace {
// Above a teammate's origin (at his hips): over his helmet.
constexpr float ABOVE_HEAD = 1.4f;
}  // namespace

void HintCues::OnTick() {
  LevelManager* lm = LM.Get();
  PlayerController* pc = PC.Get();
  if (!lm || !pc) return;

  if (!passDone_) {
    bool prePlay = lm->gameMenu && lm->gameMenu->Object().ActiveInHierarchy() && !pc->levelStarted;
    if (!passShown_ && prePlay && LevelManager::inGame && LevelManager::Level == 1 &&
        LevelManager::yourScore == 0) {
      // The receiver farthest up the field that the player can see: where a first pass should go.
      Vector2 screen;
      for (PlayerCollider* mate : pc->Object().GetComponentsInHierarchy<PlayerCollider>()) {
        SceneObject& m = mate->Object();
        if (&m == pc->curHolder.Get() || !PointAt(m, screen)) continue;
        if (!receiver_ || m.Position().z > receiver_->Position().z) receiver_ = &m;
      }
      if (receiver_) {
        passShown_ = true;
        lm->ShowHelper();
      }
    }
    if (passShown_ && pc->levelStarted) {
      passDone_ = true;
      lm->HideHelper();
    }
    if (passShown_ && !passDone_) PlacePointer();
  }

  bool ready = pc->fieldGoal && !pc->shotGoal && LevelManager::gameState == 0 && pc->animSpeedK > 0.75f;
  if (ready && !shotShown_) {
    shotShown_ = true;
    lm->ShowTapShoot();
  } else if (shotShown_ && (pc->shotGoal || LevelManager::gameState != 0)) {
    shotShown_ = false;
    lm->HideTapShoot();
  }
}

bool HintCues::PointAt(SceneObject& receiver, Vector2& screen) const {
  Camera* cam = FindMainCamera(GetEngine());
  if (!cam) return false;
  Vector3 s = cam->WorldToScreenPoint(receiver.Position() + Vector3(0.0f, ABOVE_HEAD, 0.0f));
  const Input& in = GetEngine().GetInput();
  if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x > static_cast<float>(in.ScreenWidth()) ||
      s.y > static_cast<float>(in.ScreenHeight()))
    return false;
  screen = {s.x, s.y};
  if (UiRect* card = avoid.Get(); card && card->Object().ActiveInHierarchy()) {
    // The receiver's body below the pointer counts too.
    Vector3 feet = cam->WorldToScreenPoint(receiver.Position());
    ScreenRect r = card->ScreenBounds();
    if (r.Contains(s.x, s.y) || r.Contains(feet.x, feet.y)) return false;
  }
  return true;
}

void HintCues::PlacePointer() {
  SceneObject* p = pointer.Get();
  SceneObject* r = receiver_.Get();
  Vector2 screen;
  if (!p || !r || !PointAt(*r, screen)) return;
  // Screen-overlay objects live in pixels: the pointer's pivot is the arrow's tip.
  p->SetPosition({screen.x, screen.y, p->Position().z});
  // The caption stands beside the arrow, on the side towards the middle of the screen.
  SceneObject* caption = p->FindChild("Text");
  UiRect* rect = caption ? caption->GetComponent<UiRect>() : nullptr;
  if (!rect) return;
  float width = static_cast<float>(GetEngine().GetInput().ScreenWidth());
  float side = screen.x < width * 0.5f ? 1.0f : -1.0f;
  rect->SetAnchoredPosition({side * std::fabs(rect->AnchoredPosition().x), rect->AnchoredPosition().y});
}

}  // namespace game
