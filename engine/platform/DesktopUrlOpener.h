#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/UrlOpener.h"

namespace engine {

// Desktop: starts `xdg-open <url>` without a shell, with the address as one argument, and does
// not wait for it. Only https:// addresses of URL characters (RFC 3986: letters, digits and
// -._~:/?#[]@!$&'()*+,;=%), of at most MAX_URL_BYTES, are opened; anything else is refused
// with a log line that shows no more than the start of the address.
class DesktopUrlOpener : public UrlOpener {
 public:
  static constexpr size_t MAX_URL_BYTES = 2048;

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

}  // namespace engine
