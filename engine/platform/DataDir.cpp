/*
 * Picks the per-user data directory from the environment and prepares it on disk. DefaultDataDir
 * gathers the real values and leaves the choice to DataDirFrom, which reads no global state.
 */
#include "engine/platform/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {
constexpr const char* APP_DIR = "gridiron-dash";

std::string WithoutTrailingSlash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();  // "/" becomes "", then "/gridiron-dash"
  return s;
}
}  // namespace

std::string DataDirFrom(const char* xdgDataHome, const char* home) {
  // "/data/" gives "/data/gridiron-dash".
  if (xdgDataHome && xdgDataHome[0] == '/') return WithoutTrailingSlash(xdgDataHome) + "/" + APP_DIR;
  if (home && home[0] != '\0') return WithoutTrailingSlash(home) + "/.local/share/" + APP_DIR;
  return {};
}

bool PrepareDataDir(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // symlink_status does not follow a link at dir itself, so a linked directory's mode is left as
  // it is.
  const auto status = fs::symlink_status(dir, ec);
  // 0755 differs from 0700 and is replaced; a failure stays in ec and is ignored.
  if (!ec && fs::is_directory(status) && (status.permissions() & fs::perms::all) != fs::perms::owner_all)
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  return true;
}

std::string DefaultDataDir() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] == '\0') {
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  return DataDirFrom(std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace engine
