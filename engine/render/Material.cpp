/*
 * Stores and looks up a material's colours and derives from them what is drawn. The main colour
 * has its own field, while others, tint and emission included, sit in a list searched by name.
 */
#include "engine/render/Material.h"

namespace engine {

bool Material::HasColor(std::string_view property) const {
  if (property == MAIN_COLOR) return true;
  for (const auto& [name, c] : colors_)
    if (name == property) return true;
  return false;
}

Color Material::GetColor(std::string_view property) const {
  if (property == MAIN_COLOR) return color_;
  for (const auto& [name, c] : colors_)
    if (name == property) return c;
  return Color::Clear();
}

void Material::SetColor(std::string_view property, Color c) {
  if (property == MAIN_COLOR) {
    color_ = c;
    return;
  }
  for (auto& [name, value] : colors_)
    if (name == property) {
      value = c;
      return;
    }
  // Reached only when the name is not in the list, so names stay unique.
  colors_.emplace_back(std::string(property), c);
}

Color Material::DrawColor() const {
  Color c = color_;
  for (const auto& [name, value] : colors_)
    if (name == TINT_COLOR) c = c * value;
  return c;
}

Color Material::DrawEmission() const {
  for (const auto& [name, value] : colors_)
    if (name == EMISSION_COLOR) return value;
  return Color::Clear();
}

// The tint's alpha counts too: an opaque main colour with tint alpha 0.5 is transparent.
bool Material::IsTransparent() const { return shading_ == Shading::Additive || DrawColor().a < 0.999f; }

}  // namespace engine
