#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"

#include "GameFixture.h"

using namespace engine;
using game::LevelManager;
using game::PlayerController;

namespace gametest {
namespace {

float TintAlpha(SceneObject& teammate) {
  return teammate.FindChild("Selection")
      ->GetComponent<MeshRenderer>()
      ->CurrentMaterial()
      .GetColor("_TintColor")
      .a;
}

class Offense : public GameFixture {};

TEST_F(Offense, TheFirstTapStartsThePlayAndTheClock) {
  StartInMatch();
  E().Step(10);
  float before = LevelManager::timeLeft;
  EXPECT_FALSE(PC().levelStarted);
  EXPECT_EQ(LevelManager::timeLeft, before);  // no clock before the first tap
  TapOn(*Teammate(1));                        // the carrier: starts the play without a pass
  E().Step();
  EXPECT_TRUE(PC().levelStarted);
  EXPECT_FALSE(PC().ballFlying);
  E().Step(60);
  EXPECT_NEAR(LevelManager::timeLeft, before - 1.0f, 1e-3f);  // from the frame after the tap
  // The whole offense advances at 8 units per second.
  EXPECT_GT(PC().Object().Position().z, 100.0f - LevelManager::startDistance + 7.9f);
}

TEST_F(Offense, TheFirstTapOnAReceiverStartsThePlayAndThePassInOneFrame) {
  StartInMatch();
  TapOn(*Teammate(2));
  E().Step();
  EXPECT_TRUE(PC().levelStarted);
  EXPECT_TRUE(PC().ballFlying);
  EXPECT_EQ(PC().targetHolder.Get(), Teammate(2));
}

TEST_F(Offense, TapsAreIgnoredOutsideAMatchAndWhileAiming) {
  E().Step();  // the main menu: no match is running
  TapOn(*Teammate(2));
  E().Step();
  EXPECT_FALSE(PC().levelStarted);
  EXPECT_FALSE(PC().ballFlying);
  LevelManager::inGame = true;
  PC().fieldGoal = true;
  TapOn(*Teammate(2));
  E().Step();
  EXPECT_FALSE(PC().levelStarted);
}

TEST_F(Offense, APassToAReceiverTwelveUnitsAwayArrivesInFourTenthsOfASecond) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  // The receiver's hand point exactly 12 units ahead of the ball.
  SceneObject* h = Teammate(2);
  h->SetPosition(Teammate(1)->Position() + Vector3(0, 0, 12));
  PC().curSpeed = 0;
  TapOn(*h);
  E().Step();  // the pass starts and takes its first step in this frame's tick
  int frames = 0;
  while (PC().ballFlying && frames < 100) {
    E().Step();
    ++frames;
  }
  // 24 steps of 0.5 units (0.4 s at 60 frames per second), then the catch on the next frame.
  EXPECT_EQ(frames, 24);
  EXPECT_EQ(PC().curHolder.Get(), h);
  EXPECT_LT(Vector3::Distance(PC().ball->Position(), PC().HandPoint(*h)), 1e-4f);
}

TEST_F(Offense, OnlyTheLastTapInFlightIsKeptAndATapOnNothingCancelsIt) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  PC().curSpeed = 0;
  TapOn(*Teammate(5));  // a long pass
  E().Step();
  ASSERT_TRUE(PC().ballFlying);
  TapOn(*Teammate(3));
  E().Step(2);
  TapOn(*Teammate(4));
  E().Step(2);
  EXPECT_EQ(PC().futureTarget.Get(), Teammate(4));
  TapNothing();
  E().Step(2);
  EXPECT_FALSE(PC().futureTarget);
  // An order on the receiver himself is refused at the catch and kept for the next one.
  TapOn(*Teammate(5));
  E().Step(2);
  ASSERT_TRUE(E().RunUntil([&] { return !PC().ballFlying; }, 120));
  EXPECT_EQ(PC().curHolder.Get(), Teammate(5));
  EXPECT_EQ(PC().futureTarget.Get(), Teammate(5));
  TapOn(*Teammate(2));
  E().Step(2);
  ASSERT_TRUE(E().RunUntil([&] { return PC().curHolder.Get() == Teammate(2); }, 120));
  // Caught by teammate 2; in the same frame the kept order sends the ball back to teammate 5.
  EXPECT_TRUE(PC().ballFlying);
  EXPECT_EQ(PC().targetHolder.Get(), Teammate(5));
}

TEST_F(Offense, SpinDirectionLiesInItsTwoRanges) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  PC().curSpeed = 0;
  for (int i = 0; i < 12; ++i) {
    TapOn(*Teammate(i % 2 ? 1 : 2));
    E().Step();
    ASSERT_TRUE(E().RunUntil([&] { return !PC().ballFlying; }, 200));
    float r = PC().rotateDir;
    EXPECT_TRUE((r >= 0.5f && r <= 1.0f) || (r >= -1.0f && r <= -0.5f)) << r;
  }
}

TEST_F(Offense, TheSpikeDrivesTheBallDownAndTowardsTheCentreLine) {
  struct Case {
    float x;
    Vector3 dv;
  } cases[] = {{3.0f, {-6, -30, 9}}, {-3.0f, {6, -30, 9}}, {0.0f, {0, -30, 9}}};
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartInMatch();
    SceneObject& ball = *PC().ball;
    ball.Detach();
    ball.SetPosition({c.x, 1, 50});
    PC().TimeOut();  // full time drops the ball with the spike's velocity change
    RigidBody* rb = ball.GetComponent<RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->GetCollisionDetection() == CollisionDetection::Continuous);
    Vector3 dv = rb->PendingVelocityChange();
    EXPECT_NEAR(dv.x, c.dv.x, 1e-4f) << c.x;
    EXPECT_NEAR(dv.y, c.dv.y, 1e-4f);
    EXPECT_NEAR(dv.z, c.dv.z, 1e-4f);
  }
}

TEST_F(Offense, SelectionLeavesExactlyOneHighlightAtPointFour) {
  StartInMatch();
  for (int i = 1; i <= 5; ++i) {
    auto* r = Teammate(i)->FindChild("Selection")->GetComponent<MeshRenderer>();
    r->GetMaterial().SetColor("_TintColor", Color(1, 1, 1, 0.4f));
  }
  PC().curHolder = Teammate(3);
  PC().Selection(true);
  E().Step();
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(TintAlpha(*Teammate(i)), i == 3 ? 0.4f : 0.0f) << i;
}

TEST_F(Offense, TheCarriersHighlightFadesAtOneUnitPerSecondAfterAPass) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  EXPECT_FLOAT_EQ(TintAlpha(*Teammate(1)), 0.4f);
  PC().curSpeed = 0;
  TapOn(*Teammate(2));
  E().Step();
  E().Step(12);  // 0.2 s
  EXPECT_NEAR(TintAlpha(*Teammate(1)), 0.4f - 13.0f / 60.0f, 0.02f);
}

TEST_F(Offense, ATouchdownScoresTwoAndEndsThePlayWon) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  // Carry the offense to the line.
  PC().Object().SetPosition({0, 0, 95.5f});
  ASSERT_TRUE(E().RunUntil([&] { return LevelManager::gameState != LevelManager::GAME_STATE_PLAYING; }, 120));
  EXPECT_EQ(LevelManager::gameState, LevelManager::GAME_STATE_SCORED);
  EXPECT_EQ(LevelManager::yourScore, 2);
  EXPECT_TRUE(PC().startTD);
  EXPECT_TRUE(PC().TDC->Object().ActiveSelf());
  EXPECT_FALSE(PC().MC->Object().ActiveSelf());
  EXPECT_NE(PC().ball->GetComponent<RigidBody>(), nullptr);
  EXPECT_TRUE(LM().win->Object().ActiveSelf());
  // Confetti on the touchdown camera a quarter second later.
  E().Step(20);
  EXPECT_TRUE(PC().TDC->Object().Child(0)->ActiveSelf());
}

TEST_F(Offense, EnergyFillsByRunningInTheExpectedTime) {
  struct Case {
    int level;
    float seconds;
  } cases[] = {{3, 11.9f}, {1, 3.7f}};
  for (auto c : cases) {
    TearDown();
    SetUp();
    StartInMatch(c.level);
    // Keep the run going as long as it takes.
    PC().Object().SetPosition({0, 0, -100});
    TapOn(*Teammate(1));
    E().Step();
    int frames = 0;
    while (PC().energy < 1.0f && frames < 2000) {
      E().Step();
      ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, c.seconds, 0.15f) << "level " << c.level;
    EXPECT_EQ(PC().barText->Text(), "TAP THE BALL TO SCORE");
    EXPECT_TRUE(PC().barText1->Enabled());
    // Full: the caption pulses and the fill shows full.
    Vector3 scale = PC().barText->Object().LocalScale();
    E().Step(10);
    EXPECT_NE(PC().barText->Object().LocalScale(), scale);
    EXPECT_FLOAT_EQ(PC().barFiller->FillAmount(), 1.0f);
  }
}

TEST_F(Offense, DisableBarEndsARunningFadeIn) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  E().Step(20);  // past the quarter second: the bar is fading in
  float mid = PC().bar->Alpha();
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 1.0f);
  // Starts DisableBar, which stops EnableBar.
  PC().EndGame(game::WhoStops::AllButCarrier, game::PlayLost::No);
  float last = mid;
  for (int i = 0; i < 30; ++i) {
    E().Step();
    EXPECT_LE(PC().bar->Alpha(), last);
    last = PC().bar->Alpha();
  }
  EXPECT_FLOAT_EQ(PC().bar->Alpha(), 0.0f);
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

TEST_F(Offense, ALastStepThatPassesTheHandPointSnapsOntoItSoThePassIsCaught) {
  // Receiver and passer on the same height: the hand point is 0.2 above the passer's origin, where
  // each step starts. Over 5.11 units the last steps fall into an orbit 0.15 from the hand point
  // that a test of "ends farther than it began" never breaks.
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  PC().curSpeed = 0;
  SceneObject* h = Teammate(2);
  h->SetPosition(Teammate(1)->Position() + Vector3(0, 0, 5.11f));
  TapOn(*h);
  ASSERT_TRUE(E().RunUntil([&] { return !PC().ballFlying; }, 120));
  EXPECT_EQ(PC().curHolder.Get(), h);
}

}  // namespace
}  // namespace gametest
