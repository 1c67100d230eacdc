// Stored values as the game reads them: any keys and values in the preferences store, then the
// game's data loading (progress, coins, skins, the fill, the settings panel) over a few frames.

#include "FuzzTarget.h"
#include "GameRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunGame(fuzz::Bytes(data, size), std::nullopt);
  return 0;
}
