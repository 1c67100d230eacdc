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

// Creates the data dir (and its parents) if needed and keeps it to the user: mode 0700, an
// existing wider one tightened. Returns false with the reason when it cannot be created; a mode
// that cannot be changed (a read-only disk) is not an error.
bool PrepareDataDir(const std::string& dir, std::string& error);

}  // namespace engine
