// The end of a play: score, loss, full time, celebration.

#include "engine/anim/AnimationController.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "game/offense/TrajectorySimulation.h"

namespace game {

using namespace engine;

void PlayerController::EndGame(WhoStops all, PlayLost lost) {
  // The first decision of a play stands.
  if (LevelManager::gameState != LevelManager::GAME_STATE_PLAYING) return;
  if (lost == PlayLost::Yes) {
    LevelManager::gameState = LevelManager::GAME_STATE_LOST;
    Deref(LM, "LM").LoseMenu();
  }
  StartSequence(DisableBar(), "DisableBar");
  if (AnimationController* a = FirstController(curHolder.Get())) a->SetLayerWeight(1, 0.0f);
  GetEngine().GetTime().SetTimeScale(1.0f);
  if (ball) {
    if (auto* ts = ball->GetComponent<TrajectorySimulation>()) ts->isActive = false;
    if (auto* line = ball->GetComponent<LineRenderer>()) line->SetEnabled(false);
  }
  for (AnimationController* a : Object().GetComponentsInHierarchy<AnimationController>()) {
    // Unless all stop, the carrier's own animation (the throw, the touchdown run) goes on.
    if (all == WhoStops::AllButCarrier && a->Object().Parent() == curHolder.Get()) continue;
    a->SetLayerWeight(1, 0.0f);
    a->SetTrigger("Idle");
  }
}

void PlayerController::Celebrate(bool isField) {
  if (LevelManager::gameState != LevelManager::GAME_STATE_PLAYING) return;
  if (AnimationController* a = FirstController(curHolder.Get())) a->SetTrigger("Celebrate");
  StartSequence(DelayedConfetti(0.25f), "DelayedConfetti");
  Deref(LM, "LM").WinMenu(isField);
  LevelManager::gameState = LevelManager::GAME_STATE_SCORED;
}

void PlayerController::Grieve() {
  if (AnimationController* a = FirstController(curHolder.Get())) a->SetTrigger("Miss");
  EndGame(WhoStops::AllButCarrier, PlayLost::Yes);
}

TimedSequence PlayerController::DelayedConfetti(float t) {
  co_await WaitSeconds(t);
  Camera* cam = MC.Get();
  if (!cam || !cam->Object().ActiveInHierarchy()) cam = TDC.Get();
  if (!cam) co_return;
  if (SceneObject* confetti = cam->Object().Child(0)) confetti->SetActive(true);
}

void PlayerController::TimeOut() {
  StartDeselect(curHolder.Get(), true);
  // The drop of the spike, but the ball keeps its trail.
  DropBall(false);
  EndGame(WhoStops::All, PlayLost::No);
}

void PlayerController::Restart() { GetEngine().LoadScene(0); }

}  // namespace game
