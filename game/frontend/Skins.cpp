#include "game/frontend/Skins.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"

namespace game {

using namespace engine;

namespace {

constexpr int ICON_SIZE = 96;

Color ReadColor(const nlohmann::json& j, Color fallback) {
  if (!j.is_array() || j.size() < 3) return fallback;
  for (int i = 0; i < 3; ++i)
    if (!j[static_cast<size_t>(i)].is_number()) return fallback;
  return Color::FromBytes(j[0].get<int>(), j[1].get<int>(), j[2].get<int>());
}

// A shop icon drawn from the skin's colours: the ball seen from the side, with its laces and
// stripes, anti-aliased at the edge.
std::vector<uint8_t> DrawIcon(Color leather, Color accent) {
  std::vector<uint8_t> px(ICON_SIZE * ICON_SIZE * 4, 0);
  const float cx = ICON_SIZE * 0.5f, cy = ICON_SIZE * 0.5f;
  const float a = ICON_SIZE * 0.44f, b = ICON_SIZE * 0.28f;  // half axes of the ball's outline
  const float c = std::cos(-0.6f), s = std::sin(-0.6f);      // tilted like a ball in flight
  for (int y = 0; y < ICON_SIZE; ++y)
    for (int x = 0; x < ICON_SIZE; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float u = dx * c - dy * s, v = dx * s + dy * c;
      float d = std::sqrt((u / a) * (u / a) + (v / b) * (v / b));
      float alpha = std::clamp((1.0f - d) * a * 0.5f, 0.0f, 1.0f);
      if (alpha <= 0.0f) continue;
      float shade = 0.75f + 0.35f * (-v / b);  // lit from above
      Color col = leather * std::clamp(shade, 0.4f, 1.2f);
      bool stripe = std::fabs(std::fabs(u) - a * 0.62f) < a * 0.05f;
      bool lace = std::fabs(v + b * 0.05f) < b * 0.09f && std::fabs(u) < a * 0.3f;
      bool stitch = std::fabs(u) < a * 0.3f && std::fabs(v + b * 0.05f) < b * 0.3f &&
                    std::fmod(std::fabs(u) + a, a * 0.12f) < a * 0.04f;
      if (stripe || lace || stitch) col = accent;
      size_t i = static_cast<size_t>((y * ICON_SIZE + x) * 4);
      px[i] = static_cast<uint8_t>(std::clamp(col.r, 0.0f, 1.0f) * 255.0f);
      px[i + 1] = static_cast<uint8_t>(std::clamp(col.g, 0.0f, 1.0f) * 255.0f);
      px[i + 2] = static_cast<uint8_t>(std::clamp(col.b, 0.0f, 1.0f) * 255.0f);
      px[i + 3] = static_cast<uint8_t>(alpha * 255.0f);
    }
  return px;
}

}  // namespace

std::vector<SkinRecord> Skins::Catalog(Engine& e) {
  std::vector<SkinRecord> out;
  const nlohmann::json* j = e.GetAssets().Json("skins");
  if (j && j->is_object() && j->contains("skins") && (*j)["skins"].is_array()) {
    for (const auto& item : (*j)["skins"]) {
      if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
        e.GetLog().Error("Skins: an entry of skins.json has no name; skipping it");
        continue;
      }
      SkinRecord r;
      r.name = item["name"].get<std::string>();
      r.price = item.value("price", 0);
      r.color = ReadColor(item.value("color", nlohmann::json()), Color::FromBytes(139, 69, 32));
      r.accent = ReadColor(item.value("accent", nlohmann::json()), Color::White());
      out.push_back(r);
    }
  } else if (j) {
    e.GetLog().Error("Skins: skins.json needs an object with a \"skins\" list; using the classic ball only");
  }
  if (out.empty()) out.push_back({"Classic", 0, Color::FromBytes(139, 69, 32), Color::White(), nullptr});
  for (SkinRecord& r : out) {
    // Drawn once per engine: the catalog is read on every scene load.
    std::string path = "Generated/SkinIcons/" + r.name;
    if (!e.GetAssets().AddedSprite(path))
      e.GetAssets().AddSprite(path, ICON_SIZE, ICON_SIZE, DrawIcon(r.color, r.accent));
    r.icon = e.GetAssets().AddedSprite(path);
  }
  return out;
}

}  // namespace game
