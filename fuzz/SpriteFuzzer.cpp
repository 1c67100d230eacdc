// The sprite decoder that the asset store uses for every .png it reads.

#include "engine/core/Assets.h"

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto sprite = engine::Assets::DecodeSprite(fuzz::Bytes(data, size), error);
  if (!sprite) return 0;
  if (sprite->width <= 0 || sprite->height <= 0 ||
      sprite->rgba.size() != static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height) * 4)
    __builtin_trap();
  return 0;
}
