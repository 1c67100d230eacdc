#pragma once

// Opening an address in the user's browser: fire and forget.

#include <string>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the request was handed on; says nothing about the browser.
  virtual bool Open(const std::string& url) = 0;
};

// Tests: records every request and opens nothing.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    requests_.push_back(url);
    return result_;
  }
  const std::vector<std::string>& Requests() const { return requests_; }
  void SetResult(bool result) { result_ = result; }

 private:
  std::vector<std::string> requests_;
  bool result_ = true;
};

}  // namespace engine
