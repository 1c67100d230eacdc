#include "engine/platform/DesktopUrlOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {
namespace {

constexpr std::string_view HTTPS = "https://";

bool IsUrlChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// The address as it may go into a log line: control bytes and the like as \xNN, and no more
// than its first 128 bytes (an address of any length must not become a log line as long).
std::string Printable(std::string_view url) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  static constexpr size_t SHOWN = 128;
  std::string out;
  const bool cut = url.size() > SHOWN;
  if (cut) url = url.substr(0, SHOWN);
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f) {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(HEX[b >> 4]);
      out.push_back(HEX[b & 15]);
    }
  }
  if (cut) out += "... (cut)";
  return out;
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(Log& log, std::string program) : log_(log), program_(std::move(program)) {}

bool DesktopUrlOpener::IsAcceptable(std::string_view url) {
  if (url.size() > MAX_URL_BYTES) return false;
  if (url.size() <= HTTPS.size() || url.substr(0, HTTPS.size()) != HTTPS) return false;
  for (char c : url)
    if (!IsUrlChar(c)) return false;
  return true;
}

bool DesktopUrlOpener::Open(const std::string& url) {
  if (!IsAcceptable(url)) {
    log_.Warning("UrlOpener: refused to open '" + Printable(url) + "' (" + std::to_string(url.size()) +
                 " bytes): only https:// addresses of URL characters, at most " +
                 std::to_string(MAX_URL_BYTES) + " bytes, are opened");
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // The browser gets no input of ours, none of our descriptors past stderr, default signal
  // handling, and a session of its own so that stopping the game does not stop it.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attr, flags);

  std::string program = program_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, program_.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    log_.Error("UrlOpener: could not start " + program_ + " for '" + Printable(url) +
               "': " + std::strerror(rc));
    return false;
  }

  // Reap the child whenever it ends so it leaves no zombie, without blocking the frame.
  std::thread([pid, observer = exitObserver_] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (observer) observer(status);
  }).detach();
  return true;
}

}  // namespace engine
