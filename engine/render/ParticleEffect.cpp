/*
 * Emits, moves and retires the particles of one effect. Playing starts a cycle, and each Simulate
 * call first ages the living particles, then emits what bursts and the steady rate owe for that
 * step, so new particles start at age 0. Stopping ends emission but lets living particles run out
 * unless they are cleared. Random values come from a generator held by the effect, seeded when it
 * is attached.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {

void ParticleEffect::OnAttached() {
  rng_ = 0x9E3779B97F4A7C15ull ^ (CreationSerial() * 0xBF58476D1CE4E5B9ull);
  if (Object().ActiveInHierarchy()) {
    ++activationCount_;
    // The play waits for the next Simulate, so settings changed after attaching, playOnActivation
    // included, still count.
    pendingActivationPlay_ = true;
  }
}

void ParticleEffect::OnActiveChanged(bool activeInHierarchy) {
  if (!activeInHierarchy) {
    // Only a waiting play is cancelled; an effect already emitting carries on while hidden.
    pendingActivationPlay_ = false;
    return;
  }
  ++activationCount_;
  if (settings.playOnActivation) PlaySelf();
}

void ParticleEffect::Play() {
  for (ParticleEffect* e : Object().GetComponentsInHierarchy<ParticleEffect>()) e->PlaySelf();
  // Through an inactive object: the effect itself still plays (the hierarchy walk skips it).
  if (!Object().ActiveInHierarchy()) PlaySelf();
}

void ParticleEffect::PlaySelf() {
  ++playCount_;
  pendingActivationPlay_ = false;
  if (emitting_) return;  // a play while playing carries on
  emitting_ = true;
  cycleTime_ = 0.0f;
  emitCarry_ = 0.0f;
  // Bursts due at the very start go out now, so a flash is visible in the frame it is played.
  for (const ParticleBurst& b : settings.bursts)
    if (b.time <= 0.0f) Emit(b.count);
}

void ParticleEffect::Stop(bool clear) {
  emitting_ = false;
  pendingActivationPlay_ = false;
  if (clear) particles_.clear();
}

float ParticleEffect::Random01() {
  // splitmix64: small, fast, and private to the effect.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 24 bits, which a float holds exactly, so the result is below 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEffect::Emit(int count) {
  const ParticleSettings& s = settings;
  Vector3 origin = Object().Position();
  Quaternion rot = Object().Rotation();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < s.maxParticles; ++i) {
    // A uniform direction on the sphere.
    float zc = 2.0f * Random01() - 1.0f;
    float phi = 2.0f * PI * Random01();
    float rxy = std::sqrt(std::max(0.0f, 1.0f - zc * zc));
    Vector3 sphereDir{rxy * std::cos(phi), rxy * std::sin(phi), zc};
    Vector3 dir, offset;
    switch (s.shape) {
      case EmitShape::Point: dir = sphereDir; break;
      case EmitShape::Sphere:
        dir = sphereDir;
        // The cube root spreads particles evenly through the volume: a draw of 0.125 lands at half
        // the radius, inside which lies an eighth of the sphere.
        offset = sphereDir * (s.shapeRadius * std::cbrt(Random01()));
        break;
      case EmitShape::Cone: {
        float cosMax = std::cos(s.coneAngle * DEG2RAD);
        // Drawing the cosine evenly between cosMax and 1 spreads directions evenly over the cone's
        // cap instead of crowding the axis.
        float cz = 1.0f - Random01() * (1.0f - cosMax);
        float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
        float a = 2.0f * PI * Random01();
        dir = rot * Vector3{sz * std::cos(a), sz * std::sin(a), cz};
        // The square root does the same for the disc: a draw of 0.25 lands at half the radius.
        // Sharing angle a with the direction makes particles fan outwards from the axis.
        float r = s.shapeRadius * std::sqrt(Random01());
        offset = rot * Vector3{r * std::cos(a), r * std::sin(a), 0.0f};
        break;
      }
    }
    Particle p;
    p.position = origin + offset;
    p.velocity = dir * Range(s.speed);
    size_t colors = s.startColors.size();
    p.color = colors ? s.startColors[std::min(colors - 1,
                                              static_cast<size_t>(Random01() * static_cast<float>(colors)))]
                     : Color::White();
    p.size = Range(s.size);
    p.age = 0.0f;
    p.lifetime = std::max(Range(s.lifetime), 1e-3f);
    p.rotation = 360.0f * Random01();
    p.spin = Range(s.spin) * (Random01() < 0.5f ? -1.0f : 1.0f);
    particles_.push_back(p);
  }
}

void ParticleEffect::Simulate(float dt) {
  if (pendingActivationPlay_) {
    pendingActivationPlay_ = false;
    if (settings.playOnActivation && Object().ActiveInHierarchy()) PlaySelf();
  }
  // A waiting play has already run above, so its opening bursts appear even in a step of no time.
  if (dt <= 0.0f) return;
  const ParticleSettings& s = settings;

  // Age, move and retire particles.
  Vector3 gravity{0.0f, -9.81f * s.gravity, 0.0f};
  // Drag 2 over 0.1 s keeps 0.8 of the velocity; the clamp stops a long step from reversing it.
  float keep = s.drag > 0.0f ? std::max(0.0f, 1.0f - s.drag * dt) : 1.0f;
  size_t alive = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    // Survivors slide down over retired ones in order; alive never passes the particle being read.
    particles_[alive++] = p;
  }
  particles_.resize(alive);

  if (!emitting_) return;
  float before = cycleTime_;
  cycleTime_ += dt;
  // Open at the start and closed at the end, so a burst on a step boundary fires once.
  for (const ParticleBurst& b : s.bursts)
    if (b.time > before && b.time <= cycleTime_) Emit(b.count);
  if (s.emissionRate > 0.0f) {
    // Only time within the duration emits: with duration 1, a step from 0.9 to 1.1 counts 0.1 s.
    // At rate 25 that adds 2.5, so from an empty carry two particles go out and 0.5 is carried
    // over.
    float span = std::min(cycleTime_, s.duration) - std::min(before, s.duration);
    emitCarry_ += span * s.emissionRate;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  if (cycleTime_ >= s.duration) {
    if (s.looping) {
      cycleTime_ = std::fmod(cycleTime_, std::max(s.duration, 1e-3f));
      // Fires bursts the new cycle has already passed, including those at time 0, which the strict
      // comparison above would miss.
      for (const ParticleBurst& b : s.bursts)
        if (b.time <= cycleTime_) Emit(b.count);
    } else {
      emitting_ = false;
    }
  }
}

}  // namespace engine
