#pragma once

// A particle effect: bursts and continuous emission over a cycle, gravity, drag, random start
// speed, size and colour, colour and size over the particle's life. Good for confetti (square
// flakes that tumble) and flashes (soft additive puffs).
//
// Play() plays this effect and every effect below it in the hierarchy (objects active in the
// hierarchy). With playOnActivation an effect plays when its object becomes active in the
// hierarchy, and when it is attached to an object that already is (then at the next effects
// step, so the settings written after AddComponent count).
//
// The simulation runs headless too (EffectsSystem) and uses its own random stream, so the
// game's random sequence is the same with or without effects. Plays and activations are
// counted for tests.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 10;
};

enum class EmitShape { Point, Sphere, Cone };
enum class ParticleLook { Soft, Flake };

struct ParticleSettings {
  float duration = 1.0f;  // one cycle, seconds of scaled time
  bool looping = false;
  bool playOnActivation = true;
  Vector2 lifetime{1.0f, 1.5f};  // min, max seconds
  Vector2 speed{2.0f, 4.0f};     // min, max units per second
  Vector2 size{0.1f, 0.2f};      // min, max world units
  float gravity = 0.0f;          // multiple of 9.81 downwards
  float drag = 0.0f;             // fraction of the velocity lost per second
  float emissionRate = 0.0f;     // particles per second while the cycle runs
  std::vector<ParticleBurst> bursts;
  EmitShape shape = EmitShape::Sphere;
  float shapeRadius = 0.1f;  // start positions within this distance of the object
  float coneAngle = 25.0f;   // degrees around the object's forward axis (Cone)
  std::vector<Color> startColors = std::vector<Color>(1, Color::White());  // each particle picks one
  Color colorOverLifeStart{1, 1, 1, 1};                                    // multiplies the start colour...
  Color colorOverLifeEnd{1, 1, 1, 0};  // ...fading to this at the end of life
  float sizeOverLifeEnd = 1.0f;        // size multiplier at the end of life
  Vector2 spin{0.0f, 0.0f};            // min, max degrees per second
  ParticleLook look = ParticleLook::Soft;
  bool additive = false;
  int maxParticles = 400;
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  Color color;
  float size;
  float age;
  float lifetime;
  float rotation;  // degrees
  float spin;      // degrees per second
};

class ParticleEffect : public RenderComponent {
 public:
  using ListedAs = ParticleEffect;
  ParticleEffect() { JoinKind<ParticleEffect>(); }
  RenderKind Kind() const override { return RenderKind::Particles; }

  ParticleSettings settings;

  // This effect and the effects below it.
  void Play();
  // Stops emitting; living particles finish their lives unless clear.
  void Stop(bool clear = false);
  // Playing: the cycle runs or particles are alive.
  bool IsPlaying() const { return emitting_ || !particles_.empty(); }
  bool IsEmitting() const { return emitting_; }
  const std::vector<Particle>& Particles() const { return particles_; }

  int PlayCount() const { return playCount_; }              // every play, however it came
  int ActivationCount() const { return activationCount_; }  // became active in the hierarchy

  // Effects step of dt seconds of scaled time.
  void Simulate(float dt);

 protected:
  void OnAttached() override;
  void OnActiveChanged(bool activeInHierarchy) override;

 private:
  void PlaySelf();
  void Emit(int count);
  float Random01();
  float Range(Vector2 r) { return r.x + (r.y - r.x) * Random01(); }

  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool pendingActivationPlay_ = false;
  float cycleTime_ = 0.0f;
  float emitCarry_ = 0.0f;  // fractional particles owed by the emission rate
  int playCount_ = 0;
  int activationCount_ = 0;
  uint64_t rng_ = 0;
};

}  // namespace engine
