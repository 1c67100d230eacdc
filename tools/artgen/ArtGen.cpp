// artgen: draws the game's generated sprites of a fixed size (the plates, badges, coin and the
// controls' parts) and writes them as a C++ source of runs of equal pixels, which the game unpacks
// at start-up instead of drawing them.
//
//   artgen <output.cpp>
//
// The drawing is the game's own (game/scene/ArtDrawing.cpp), so the bytes are those it would draw.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/scene/GeneratedArt.h"

namespace art = game::art;

namespace {

struct Named {
  std::string path;
  art::Picture picture;
};

// Runs of equal pixels: (count, r | g << 8 | b << 16 | a << 24).
std::vector<std::pair<uint32_t, uint32_t>> Runs(const art::Picture& p) {
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    uint32_t c = static_cast<uint32_t>(p.rgba[i]) | static_cast<uint32_t>(p.rgba[i + 1]) << 8 |
                 static_cast<uint32_t>(p.rgba[i + 2]) << 16 | static_cast<uint32_t>(p.rgba[i + 3]) << 24;
    if (!runs.empty() && runs.back().second == c)
      ++runs.back().first;
    else
      runs.emplace_back(1u, c);
  }
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artgen <output.cpp>\n");
    return 2;
  }
  std::vector<Named> pictures;
  for (art::Art a : art::ALL_ART)
    pictures.push_back({art::ArtPath(a), art::DrawArt(a, art::FillMode::Quick)});
  for (bool reached : {false, true})
    for (bool final : {false, true})
      pictures.push_back(
          {art::BadgePath(reached, final), art::DrawBadge(reached, final, art::FillMode::Quick)});

  std::filesystem::path out(argv[1]);
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
  std::string tmp = out.string() + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "artgen: cannot write %s\n", tmp.c_str());
    return 1;
  }
  std::fprintf(f, "// Written by tools/artgen at build time from game/scene/ArtDrawing.cpp: do not edit.\n");
  std::fprintf(f,
               "#include <string_view>\n\n#include \"game/scene/BakedArt.h\"\n\nnamespace game::art "
               "{\nnamespace {\n\n");
  std::vector<size_t> counts;
  for (size_t i = 0; i < pictures.size(); ++i) {
    auto runs = Runs(pictures[i].picture);
    counts.push_back(runs.size());
    std::fprintf(f, "const uint32_t RUNS_%zu[] = {", i);
    for (size_t k = 0; k < runs.size(); ++k)
      std::fprintf(f, "%s%uu,0x%08xu", k == 0 ? "\n" : (k % 6 ? "," : ",\n"), runs[k].first, runs[k].second);
    std::fprintf(f, "};\n\n");
  }
  std::fprintf(f, "const BakedPicture PICTURES[] = {\n");
  for (size_t i = 0; i < pictures.size(); ++i)
    std::fprintf(f, "    {\"%s\", %d, %d, RUNS_%zu + 0, %zu},\n", pictures[i].path.c_str(),
                 pictures[i].picture.width, pictures[i].picture.height, i, counts[i]);
  std::fprintf(f, "};\n\n}  // namespace\n\n");
  std::fprintf(f,
               "const BakedPicture* FindBakedPicture(std::string_view path) {\n"
               "  for (const BakedPicture& p : PICTURES)\n"
               "    if (path == p.path) return &p;\n"
               "  return nullptr;\n"
               "}\n\n}  // namespace game::art\n");
  bool ok = std::fclose(f) == 0;
  if (ok) std::filesystem::rename(tmp, out);
  return ok ? 0 : 1;
}
