#include "game/frontend/Skins.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Utf8.h"

namespace game {

using namespace engine;

namespace {

constexpr int ICON_SIZE = 96;
constexpr int MAX_SKINS = 256;
constexpr size_t MAX_NAME_BYTES = 256;
const Color CLASSIC_LEATHER = Color::FromBytes(139, 69, 32);

// [r, g, b] in bytes; anything else (absent, a number out of 0 to 255, a fraction) is the
// fallback. A whole double such as 1e30 is refused before any cast: it does not fit an int.
bool ReadColor(const nlohmann::json& j, Color& out) {
  if (!j.is_array() || j.size() < 3) return false;
  int rgb[3];
  for (size_t i = 0; i < 3; ++i) {
    const nlohmann::json& c = j[i];
    if (!c.is_number()) return false;
    const double v = c.get<double>();
    if (!(v >= 0.0 && v <= 255.0) || v != std::floor(v)) return false;
    rgb[i] = static_cast<int>(v);
  }
  out = Color::FromBytes(rgb[0], rgb[1], rgb[2]);
  return true;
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

// The checked catalog, kept by the engine it was read for: the scene asks for it on every load,
// and a faulty file is reported once, not once per play.
class SkinCatalog : public EngineModule {
 public:
  explicit SkinCatalog(Engine& e) : skins(Read(e)) {}
  std::vector<Skins> skins;

 private:
  static std::vector<Skins> Read(Engine& e);
};

std::vector<Skins> SkinCatalog::Read(Engine& e) {
  Log& log = e.GetLog();
  bool explained = false;  // a line already says why the catalog is short
  auto fault = [&](const std::string& what) {
    log.Error("Skins: " + what);
    explained = true;
  };
  std::map<int, Skins> byId;
  const nlohmann::json* j = e.GetAssets().Json("skins");
  if (!j) {
    fault("skins.json is missing or unreadable; the classic ball is the only skin");
  } else if (!j->is_object() || !j->contains("skins") || !(*j)["skins"].is_array()) {
    fault("skins.json needs an object with a \"skins\" list; the classic ball is the only skin");
  } else {
    int index = 0;
    for (const auto& item : (*j)["skins"]) {
      int at = index++;
      // Every skin is a shop row, a ball model and saved states: a list past any real shop would
      // make every frame and every save crawl.
      if (at >= MAX_SKINS) {
        fault(Format("skins.json lists {0} skins, more than {1}; leaving out the rest", (*j)["skins"].size(),
                     MAX_SKINS));
        break;
      }
      if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
        fault(Format("entry {0} of skins.json has no name; leaving it out", at));
        continue;
      }
      std::string name = item["name"].get<std::string>();
      if (name.size() > MAX_NAME_BYTES || !IsValidUtf8(name)) {
        fault(Format("entry {0} of skins.json has a name that is {1}; leaving it out", at,
                     name.size() > MAX_NAME_BYTES ? "too long" : "not valid UTF-8"));
        continue;
      }
      if (!item.contains("id") || !item["id"].is_number_integer() || item["id"].get<long long>() < 0 ||
          item["id"].get<long long>() > 9999) {
        fault("\"" + name + "\" in skins.json has no skin number (\"id\": 0, 1, 2 ...); leaving it out");
        continue;
      }
      int id = item["id"].get<int>();
      if (auto it = byId.find(id); it != byId.end()) {
        fault(Format("skins.json gives id {0} to both \"{1}\" and \"{2}\"; keeping \"{1}\"", id,
                     it->second.SkinName(), name));
        continue;
      }
      int price = 0;
      if (item.contains("price")) {
        if (!item["price"].is_number_integer())
          fault("\"" + name + "\" in skins.json has no whole-number price; it costs 0");
        else if (item["price"].get<long long>() < 0)
          fault("\"" + name + "\" in skins.json has a negative price; it costs 0");
        else
          price = static_cast<int>(std::min<long long>(item["price"].get<long long>(), 1000000000LL));
      }
      // Each colour on its own: a bad accent keeps the skin and its leather.
      Color leather = CLASSIC_LEATHER, accent = Color::White();
      for (auto [field, colour] : {std::pair<const char*, Color*>{"color", &leather}, {"accent", &accent}}) {
        auto it = item.find(field);
        if (it != item.end() && !ReadColor(*it, *colour))
          fault("\"" + name + "\" in skins.json has a \"" + field +
                "\" that is not [r, g, b] in 0 to 255; using the default");
      }
      byId.emplace(id, Skins(id, name, price, leather, accent));
    }
  }
  // Skin numbers index the saved states: a gap cannot be closed up by renumbering.
  std::vector<Skins> out;
  for (auto& [id, skin] : byId) {
    if (id != static_cast<int>(out.size())) {
      fault(Format("skins.json has no skin {0}; leaving out the skins from id {1} on", out.size(), id));
      break;
    }
    out.push_back(skin);
  }
  if (out.empty()) {
    if (!explained) log.Error("Skins: skins.json lists no skins; the classic ball is the only skin");
    out.emplace_back(0, "Classic", 0, CLASSIC_LEATHER, Color::White());
  }
  for (Skins& s : out) {
    std::string path = "Generated/SkinIcons/" + ToText(s.GetID());
    if (!e.GetAssets().AddedSprite(path))
      e.GetAssets().AddSprite(path, ICON_SIZE, ICON_SIZE, DrawIcon(s.leather, s.accent));
    s.icon = e.GetAssets().AddedSprite(path);
  }
  return out;
}

Skins::Skins(int id, std::string name, int priceInGold, Color leatherColor, Color accentColor)
    : ID(id), skinName(std::move(name)), price(priceInGold), leather(leatherColor), accent(accentColor) {}

const std::vector<Skins>& Skins::Catalog(Engine& e) {
  SkinCatalog* c = e.Module<SkinCatalog>();
  if (!c) c = e.AddModule(std::make_unique<SkinCatalog>(e));
  return c->skins;
}

}  // namespace game
