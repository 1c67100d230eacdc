#pragma once

// Checked references to engine objects (scene objects and components).
//
// A Handle reads as absent once its target has been destroyed (at the destruction point, not
// when it is merely marked). Dereferencing an absent handle throws NullReference; the engine
// contains that to the hook that did it and logs it as an exception, so a missing scene
// reference costs one aborted hook, not the program. Deref says which reference and where it
// was followed; `->` cannot know either, so scene references are followed through Deref.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/SourceLocation.h"

namespace engine {

struct LifeToken {
  bool alive = true;
};

class NullReference : public std::runtime_error {
 public:
  static constexpr const char* MESSAGE = "reference to a missing or destroyed object";

  NullReference() : std::runtime_error(MESSAGE) {}
  // "<MESSAGE>: <name> (<file>:<line>, <function>)"; an empty name is left out.
  NullReference(std::string_view name, const SourceLocation& where)
      : std::runtime_error(Describe(name, where)) {}

 private:
  static std::string Describe(std::string_view name, const SourceLocation& where) {
    std::string_view file = where.file_name();
    // The build passes absolute paths; the file's own name, beside the function, is enough.
    if (size_t slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::string text = MESSAGE;
    if (!name.empty()) {
      text += ": ";
      text += name;
    }
    text += " (";
    text += file;
    text += ":" + std::to_string(where.line()) + ", ";
    text += where.function_name();
    text += ")";
    return text;
  }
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

// Dereferences a reference that may be absent the way a handle does, and when it is absent
// names it (`name`: the field, as the code spells it) and the place of the call.
template <class T>
T& Deref(T* p, std::string_view name = {}, SourceLocation where = SourceLocation::current()) {
  if (!p) throw NullReference(name, where);
  return *p;
}
template <class T>
T& Deref(const Handle<T>& h, std::string_view name, SourceLocation where = SourceLocation::current()) {
  return Deref(h.Get(), name, where);
}

}  // namespace engine
