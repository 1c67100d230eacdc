#pragma once

// Platform callbacks posted from any thread, delivered on the main thread once per frame.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  void Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(fn));
  }
  // Takes everything posted so far; callbacks posted while these run wait for the next frame.
  std::vector<std::function<void()>> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::function<void()>> out;
    out.swap(pending_);
    return out;
  }
  size_t Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
