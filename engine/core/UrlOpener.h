#pragma once

// Opening an address in the user's browser: fire and forget.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the request was handed on; says nothing about the browser.
  virtual bool Open(const std::string& url) = 0;
};

// Desktop: starts `xdg-open <url>` without a shell, with the address as one argument, and does
// not wait for it. Only https:// addresses of URL characters (RFC 3986: letters, digits and
// -._~:/?#[]@!$&'()*+,;=%) are opened; anything else is refused with a log line.
class DesktopUrlOpener : public UrlOpener {
 public:
  // The program is looked up on PATH; tests give a harmless one instead of xdg-open.
  explicit DesktopUrlOpener(Log& log, std::string program = "xdg-open");

  bool Open(const std::string& url) override;

  static bool IsAcceptable(std::string_view url);

  // Called from a helper thread with the wait status when a started program ends (tests).
  void SetExitObserver(std::function<void(int status)> observer) { exitObserver_ = std::move(observer); }

 private:
  Log& log_;
  std::string program_;
  std::function<void(int status)> exitObserver_;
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
