// The opponent names asset: the input is names.txt of a game started in a match, where a name is
// picked, cut to its shown length and put on the scoreboard.

#include <string>

#include "FuzzTarget.h"
#include "GameRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunGame("@inGame=1\nLevel=3\nSeason=1", std::string(fuzz::Bytes(data, size)));
  return 0;
}
