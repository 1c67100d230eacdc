#pragma once

// Scripts: components with hooks that the engine calls in a fixed order.
//
// Per frame: start hooks of newly due scripts, physics ticks (before every fixed step) and
// physics events, frame ticks in creation order, then timed sequences and delayed calls.
// Create runs once per instance; enable on every transition to enabled-and-active; start once,
// at the first start point at which the script is enabled. A hook that throws is aborted alone
// and logged as an exception.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TimedSequence.h"

namespace engine {

class Collider;

struct CollisionInfo {
  SceneObject* other = nullptr;  // the other side's rigid body object, else its collider's object
  Collider* otherCollider = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 relativeVelocity;
};

class Script : public Component {
 public:
  using ListedAs = Script;
  ~Script() override;

  // The hooks called on every frame or step (tick, physics tick, gui) note when they run as
  // they are here: the engine then stops calling them on that script, whose type does not
  // have them. So an override does not call these.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnTick() { plainHooks_ |= PLAIN_TICK; }
  virtual void OnPhysicsTick() { plainHooks_ |= PLAIN_PHYSICS_TICK; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnPause(bool paused) {}
  virtual void OnGui() { plainHooks_ |= PLAIN_GUI; }
  // True for the few scripts that must keep ticking while the engine is frozen (a pause
  // screen's own controls, a platform overlay): see Engine::SetFrozen.
  virtual bool TicksWhileFrozen() const { return false; }
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const CollisionInfo& collision) {}

  bool Created() const { return created_; }
  bool Started() const { return started_; }

  // Methods callable by name (animation events, delayed calls).
  void RegisterMethod(std::string name, std::function<void()> fn);
  bool HasMethod(std::string_view name) const;
  // Calls it if registered; false if this script has no such method.
  bool CallMethod(std::string_view name);

  // Timed sequences owned by this script.
  SequenceHandle StartSequence(TimedSequence seq, std::string name = {});
  void StopSequence(SequenceHandle h);
  void StopSequence(std::string_view name);
  void StopAllSequences();
  bool IsSequenceRunning(std::string_view name) const;

  // Delayed calls of a registered method, in scaled seconds.
  void Invoke(std::string method, float seconds);
  void CancelInvoke(std::string_view method = {});
  bool IsInvoking(std::string_view method = {}) const;

  // Readable script type name for log lines.
  std::string TypeName() const;

 protected:
  Script() { JoinKind<Script>(); }

 private:
  friend class Engine;
  static constexpr uint8_t PLAIN_TICK = 1, PLAIN_PHYSICS_TICK = 2, PLAIN_GUI = 4;
  bool Has(uint8_t hook) const { return (plainHooks_ & hook) == 0; }

  uint8_t plainHooks_ = 0;  // the per-frame hooks seen to be left as they are here
  bool created_ = false;
  bool enableCalled_ = false;  // received enable without a matching disable
  bool started_ = false;
  bool startQueued_ = false;
  std::unordered_map<std::string, std::function<void()>> methods_;
};

}  // namespace engine
