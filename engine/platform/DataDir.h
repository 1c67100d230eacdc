#pragma once

// Where the game keeps the preferences store and the SDK stand-ins' output by default.

#include <string>

namespace engine {

// $XDG_DATA_HOME/gridiron-dash when XDG_DATA_HOME is an absolute path (relative values are
// ignored, as the XDG rules say), else $HOME/.local/share/gridiron-dash (the home directory
// from the user database when HOME is unset); empty if there is no home either.
std::string DefaultDataDir();
// The same rule on given values (nullptr = unset), for tests.
std::string DataDirFrom(const char* xdgDataHome, const char* home);

}  // namespace engine
