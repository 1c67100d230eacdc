// fontgen: packs the UI font's glyph atlases at build time, one baked file per size class, so
// that the game reads them instead of rasterising the glyphs when it starts.
//
//   fontgen <font.ttf> <font path in the asset tree>
//
// Reads the font from the first path and writes <font path in the asset tree>.<em>.atlas for
// every size class (Font::BakedAtlasPath). The packing is the game's own (engine::Font), so a
// baked atlas is the one the game would pack, byte for byte; the game checks that the font
// beside it is the one the file was made from.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontgen <font.ttf> <font path in the asset tree>\n");
    return 2;
  }
  engine::Log log;
  log.SetConsole(true);
  std::unique_ptr<engine::Font> font = engine::Font::Load(argv[1], log, false);
  if (!font) return 1;
  const std::string target = argv[2];
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(target).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  for (int c = 0; c < engine::Font::SIZE_CLASSES; ++c)
    if (!font->WriteBakedAtlas(c, engine::Font::BakedAtlasPath(target, c))) return 1;
  return 0;
}
