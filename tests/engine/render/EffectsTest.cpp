/*
 * Checks trails, particle effects and line positions through the data they hold, without drawing
 * anything. The fixture installs the effects system before any object exists, and engine.Step then
 * moves time on for trails and particles. Some changes show at once, such as a burst at time 0
 * after Play or a play caused by SetActive, while others wait for the next step. Where a Step
 * stands between two calls is therefore part of what a test checks.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/EffectsSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"

namespace engine {
namespace {

// Headless: no renderer, effects stepped by the effects system with dt = 1/60.
class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() { EffectsSystem::Ensure(engine); }
  Engine engine;
};

TEST_F(EffectsTest, TrailCollectsPointsOnlyWhileEmittingAndTheyAgeOut) {
  SceneObject* ball = engine.CreateObject("Ball");
  Trail* trail = ball->AddComponent<Trail>();
  trail->lifetime = 0.5f;
  trail->minVertexDistance = 0.1f;
  // Each move of 0.2 is above the minimum distance of 0.1, so every frame adds a point. Ten frames
  // last about 0.17 s, well under the lifetime of 0.5 s, so none is lost yet, and the last point
  // lies at 0.2 * 9 = 1.8.
  for (int i = 0; i < 10; ++i) {
    ball->SetPosition({0, 1, 0.2f * static_cast<float>(i)});
    engine.Step();
  }
  EXPECT_EQ(trail->Points().size(), 10u);
  EXPECT_NEAR(trail->Points().back().position.z, 1.8f, 1e-6f);

  // Too small a move adds nothing.
  ball->SetPosition({0, 1, 1.85f});
  // The ball is 0.05 from the last point at 1.8, half of the minimum distance.
  engine.Step();
  EXPECT_EQ(trail->Points().size(), 10u);

  trail->SetEmitting(false);
  EXPECT_FALSE(trail->Emitting());
  ball->SetPosition({0, 1, 5});
  engine.Step();
  // Stopping keeps the points already collected, so there is still a last one to read here.
  EXPECT_NE(trail->Points().back().position.z, 5.0f) << "a stopped trail samples nothing";
  // Lifetime is scaled time: 0.5 s = 30 frames of 1/60 s.
  engine.Step(30);
  EXPECT_TRUE(trail->Points().empty());

  trail->SetEmitting(true);
  engine.Step();
  EXPECT_EQ(trail->Points().size(), 1u);
  ball->SetActive(false);
  ball->SetPosition({0, 1, 9});
  // The jump from 5 to 9 is far above the minimum distance, so only the inactive object keeps the
  // count at 1.
  engine.Step();
  EXPECT_EQ(trail->Points().size(), 1u) << "an inactive trail samples nothing";
}

TEST_F(EffectsTest, PlayPlaysTheEffectAndItsChildEffects) {
  SceneObject* ball = engine.CreateObject("Ball");
  auto* flash = ball->AddComponent<ParticleEffect>();
  // Switched off before the first step, so that the explicit Play below is the only one counted.
  flash->settings.playOnActivation = false;
  flash->settings.bursts = {{0.0f, 12}};
  SceneObject* sparks = engine.CreateObject("Sparks", ball);
  auto* child = sparks->AddComponent<ParticleEffect>();
  child->settings.playOnActivation = false;
  child->settings.bursts = {{0.0f, 5}};
  SceneObject* off = engine.CreateObject("Off", ball);
  auto* hidden = off->AddComponent<ParticleEffect>();
  hidden->settings.playOnActivation = false;
  off->SetActive(false);
  engine.Step();
  EXPECT_FALSE(flash->IsPlaying()) << "not played on creation without playOnActivation";

  // Play reaches the effects on child objects as well, each of which then runs its own bursts and
  // counts its own play.
  flash->Play();
  EXPECT_EQ(flash->PlayCount(), 1);
  EXPECT_EQ(child->PlayCount(), 1);
  EXPECT_EQ(hidden->PlayCount(), 0) << "effects under inactive objects are skipped";
  EXPECT_TRUE(child->IsPlaying());
  EXPECT_EQ(flash->Particles().size(), 12u) << "a burst at time 0 is out in the frame of the play";
  EXPECT_EQ(child->Particles().size(), 5u);

  child->Play();  // the child alone
  // Playing goes down the tree only: the parent's count stays as it was.
  EXPECT_EQ(flash->PlayCount(), 1);
  EXPECT_EQ(child->PlayCount(), 2);
}

TEST_F(EffectsTest, ActivationPlaysEffectsThatAskForIt) {
  SceneObject* cam = engine.CreateObject("Main Camera");
  SceneObject* confettiObj = engine.CreateObject("Confetti", cam);
  auto* confetti = confettiObj->AddComponent<ParticleEffect>();
  confetti->settings.bursts = {{0.0f, 80}};
  SceneObject* quietObj = engine.CreateObject("Quiet", cam);
  auto* quiet = quietObj->AddComponent<ParticleEffect>();
  quiet->settings.playOnActivation = false;
  // Both effects were attached to active objects, and confetti would play at the next step.
  // Deactivating before that step prevents it.
  confettiObj->SetActive(false);
  quietObj->SetActive(false);
  engine.Step();
  EXPECT_FALSE(confetti->IsPlaying()) << "inactive at start";
  // Attaching to an active object already counts as an activation, so later counts are compared
  // with this value and not with zero.
  const int before = confetti->ActivationCount();

  confettiObj->SetActive(true);
  quietObj->SetActive(true);
  // No step is needed here: activating the object plays the effect within the call.
  EXPECT_EQ(confetti->ActivationCount(), before + 1);
  EXPECT_EQ(confetti->PlayCount(), 1);
  EXPECT_TRUE(confetti->IsPlaying());
  EXPECT_EQ(quiet->ActivationCount(), 1 + 1) << "attached active, then activated again";
  EXPECT_EQ(quiet->PlayCount(), 0);

  // Through a parent too.
  cam->SetActive(false);
  // Only the way back up counts, so switching the parent off and on adds one activation and one
  // play.
  cam->SetActive(true);
  EXPECT_EQ(confetti->ActivationCount(), before + 2);
  EXPECT_EQ(confetti->PlayCount(), 2);
}

TEST_F(EffectsTest, EffectAttachedToAnActiveObjectPlaysAtTheNextStepWithItsSettings) {
  SceneObject* o = engine.CreateObject("Puff");
  auto* fx = o->AddComponent<ParticleEffect>();
  fx->settings.bursts = {{0.0f, 7}};  // written after the attach
  // The play waits for the next step so that settings written after AddComponent still apply. Had
  // it played on attaching, the burst of 7 would have been missed.
  EXPECT_FALSE(fx->IsPlaying());
  engine.Step();
  EXPECT_EQ(fx->PlayCount(), 1);
  EXPECT_EQ(fx->Particles().size(), 7u);

  auto* off = engine.CreateObject("Off")->AddComponent<ParticleEffect>();
  off->settings.playOnActivation = false;
  engine.Step();
  EXPECT_EQ(off->PlayCount(), 0);
}

TEST_F(EffectsTest, ParticlesMoveFallAndDie) {
  SceneObject* o = engine.CreateObject("Confetti");
  o->SetPosition({0, 5, 0});
  auto* fx = o->AddComponent<ParticleEffect>();
  // A reference, so the writes below reach the effect itself; a copy would leave its settings
  // unchanged.
  ParticleSettings& s = fx->settings;
  s.playOnActivation = false;
  s.bursts = {{0.0f, 50}, {0.5f, 20}};
  // Equal ends of the range give every particle the same lifetime, so each burst dies as a whole
  // and the counts below are exact.
  s.lifetime = {1.0f, 1.0f};
  s.speed = {1.0f, 1.0f};
  s.gravity = 1.0f;
  s.shape = EmitShape::Point;
  s.duration = 1.0f;
  fx->Play();
  ASSERT_EQ(fx->Particles().size(), 50u);
  engine.Step(30);  // 0.5 s: the second burst
  EXPECT_EQ(fx->Particles().size(), 70u);
  float meanY = 0.0f;
  for (const Particle& p : fx->Particles()) meanY += p.position.y;
  meanY /= 70.0f;
  EXPECT_LT(meanY, 5.0f) << "gravity pulls the cloud down";
  // 30 + 31 = 61 frames, one more than the 60 of a second, so rounding cannot keep the first burst
  // alive. The second burst is then about half a second old, which leaves its 20 particles.
  engine.Step(31);  // the first burst's particles reach their lifetime of 1 s
  EXPECT_EQ(fx->Particles().size(), 20u);
  EXPECT_FALSE(fx->IsEmitting()) << "the one-second cycle is over";
  engine.Step(30);
  // The second burst has passed its second too. An effect counts as playing until emission is over
  // and its last particle is gone.
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(EffectsTest, ContinuousEmissionFollowsTheRateAndStopEnds) {
  auto* fx = engine.CreateObject("Fountain")->AddComponent<ParticleEffect>();
  fx->settings.playOnActivation = false;
  fx->settings.emissionRate = 30.0f;
  fx->settings.duration = 2.0f;
  fx->settings.looping = true;
  // Ten seconds outlast the three seconds of the test, so no particle dies and the count equals
  // the number emitted: 30 after one second, 30 * 3 = 90 after three.
  fx->settings.lifetime = {10, 10};
  fx->Play();
  engine.Step(60);  // one second
  EXPECT_NEAR(static_cast<int>(fx->Particles().size()), 30, 1);
  engine.Step(120);  // past the cycle: looping keeps going
  EXPECT_NEAR(static_cast<int>(fx->Particles().size()), 90, 2);
  // A plain Stop ends emission and leaves the living particles; with true the effect stops playing
  // at once, although their ten seconds are not over.
  fx->Stop();
  size_t n = fx->Particles().size();
  engine.Step(10);
  EXPECT_EQ(fx->Particles().size(), n) << "no new particles after Stop";
  fx->Stop(true);
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(EffectsTest, EffectsDoNotTouchTheGamesRandomSequence) {
  // An untouched second engine gives the first value of the default random sequence.
  Engine reference;
  const float expected = reference.GetRandom().Value();
  auto* fx = engine.CreateObject("Burst")->AddComponent<ParticleEffect>();
  fx->settings.bursts = {{0.0f, 100}};
  engine.Step(5);
  // Without particles the comparison below would prove nothing, so the test stops here if the
  // burst did not come out.
  ASSERT_EQ(fx->Particles().size(), 100u);
  // Exact equality is meant: a single draw from the game's generator by the effect would already
  // shift the sequence.
  EXPECT_EQ(engine.GetRandom().Value(), expected);
}

TEST_F(EffectsTest, LinePositionsGrowShrinkAndIgnoreBadIndices) {
  auto* line = engine.CreateObject("Aim")->AddComponent<LineRenderer>();
  line->SetPositionCount(3);
  line->SetPosition(0, {1, 0, 0});
  line->SetPosition(2, {3, 0, 0});
  // Index 3 is one past the end and -1 lies before the start. Such writes are dropped and do not
  // lengthen the line.
  line->SetPosition(3, {9, 9, 9});
  line->SetPosition(-1, {9, 9, 9});
  EXPECT_EQ(line->PositionCount(), 3);
  EXPECT_EQ(line->GetPosition(2), (Vector3{3, 0, 0}));
  // Reading outside the line gives the zero vector.
  EXPECT_EQ(line->GetPosition(7), Vector3::Zero());
  line->SetPositionCount(5);
  EXPECT_EQ(line->GetPosition(4), (Vector3{3, 0, 0})) << "new points repeat the last";
  line->SetPositionCount(1);
  EXPECT_EQ(line->PositionCount(), 1);
  EXPECT_EQ(line->GetPosition(0), (Vector3{1, 0, 0}));
  line->SetPositionCount(-4);
  // A negative count empties the line.
  EXPECT_EQ(line->PositionCount(), 0);
}

}  // namespace
}  // namespace engine
