#pragma once

// A notification with any number of subscribers.
//
// Subscribers are called in subscription order. Unsubscribing (any subscriber, itself included)
// while the notification is being raised is safe: a removed subscriber is not called again, and
// one added during a raise joins from the next raise.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  int Subscribe(Fn fn) {
    int id = nextId_++;
    subs_.push_back({id, std::move(fn), false});
    return id;
  }
  void Unsubscribe(int id) {
    for (auto& s : subs_)
      if (s.id == id) s.removed = true;
    Compact();
  }
  void Raise(Args... args) {
    ++raising_;
    size_t n = subs_.size();
    for (size_t i = 0; i < n && i < subs_.size(); ++i) {
      if (subs_[i].removed) continue;
      Fn fn = subs_[i].fn;  // copy: a subscriber may subscribe others and move the vector
      fn(args...);
    }
    --raising_;
    Compact();
  }
  size_t SubscriberCount() const {
    size_t n = 0;
    for (const auto& s : subs_)
      if (!s.removed) ++n;
    return n;
  }

 private:
  struct Sub {
    int id;
    Fn fn;
    bool removed;
  };
  void Compact() {
    if (raising_ == 0) std::erase_if(subs_, [](const Sub& s) { return s.removed; });
  }
  std::vector<Sub> subs_;
  int nextId_ = 1;
  int raising_ = 0;
};

}  // namespace engine
