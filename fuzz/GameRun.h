#pragma once

// The real game, headless, loaded on given stored values (and optionally given opponent names)
// for a few frames: what the game's data loading does with whatever it finds. One engine serves
// every input of a run (see GameRun.cpp), so the random source and clocks go on from input to
// input: a crash found this way is replayed with the inputs before it.
//
// Input format, one entry a line: "key=value" stores an int when value is a whole number that
// fits one, else the string; a line without '=' stores the empty string under the line. Two
// lines are the harness's own: "@inGame=1" starts in a running match, "@frames=N" runs N frames
// (1 to 8, default 3).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

void RunGame(std::string_view storedValues, const std::optional<std::string>& names);

}  // namespace fuzz
