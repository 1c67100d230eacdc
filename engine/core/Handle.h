#pragma once

// Checked references to engine objects (scene objects and components).
//
// A Handle reads as absent once its target has been destroyed (at the destruction point, not
// when it is merely marked). Dereferencing an absent handle throws NullReference; the engine
// contains that to the hook that did it and logs it as an exception, so a missing scene
// reference costs one aborted hook, not the program.

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

struct LifeToken {
  bool alive = true;
};

class NullReference : public std::runtime_error {
 public:
  NullReference() : std::runtime_error("reference to a missing or destroyed object") {}
};

// Base of everything a Handle can point to.
class EngineObject {
 public:
  EngineObject() : life_(std::make_shared<LifeToken>()) {}
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;
  virtual ~EngineObject() { life_->alive = false; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : ptr_(p), life_(p ? p->Life() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& o) : ptr_(o.RawUnchecked()), life_(o.Token()) {}

  T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = Get();
    if (!p) throw NullReference();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  T* RawUnchecked() const { return ptr_; }
  const std::shared_ptr<LifeToken>& Token() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

// Dereferences a raw pointer that may be null the way a handle does.
template <class T>
T& Deref(T* p) {
  if (!p) throw NullReference();
  return *p;
}

}  // namespace engine
