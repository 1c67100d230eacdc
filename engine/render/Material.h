#pragma once

// Surface settings shared by renderers: a shading model, a main colour, named colour
// properties and an optional texture.
//
// Colours are stored unclamped and read back exactly as written (scripts fade them a little
// past 0 or 1); the renderer clamps only what it draws. What is drawn:
//   colour = main colour * vertex colour * texture * "_TintColor" (when the material has one)
//   lit:      colour * (ambient + light) + "_EmissionColor"
//   unlit:    colour + "_EmissionColor"
//   (lit and unlit also add vertex colour * VertexEmission(), 0 unless set)
//   additive: colour * alpha added onto what is behind
// A lit or unlit material whose drawn alpha is below 1 is alpha blended.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Sprite;

enum class Shading { Lit, Unlit, Additive };

class Material {
 public:
  static constexpr const char* MAIN_COLOR = "_Color";  // the main colour under its property name
  static constexpr const char* TINT_COLOR = "_TintColor";
  static constexpr const char* EMISSION_COLOR = "_EmissionColor";

  Material() = default;
  explicit Material(Color color, Shading shading = Shading::Lit) : shading_(shading), color_(color) {}

  Shading GetShading() const { return shading_; }
  void SetShading(Shading s) { shading_ = s; }

  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  // Named colours; "_Color" is the main colour. Reading a property the material does not have
  // gives (0, 0, 0, 0). Properties the shaders do not use are kept and ignored.
  bool HasColor(std::string_view property) const;
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, Color c);

  // A glow from the mesh's vertex colours, added to "_EmissionColor": rgb * k. One merged mesh of
  // many small figures then glows in each figure's own colour.
  float VertexEmission() const { return vertexEmission_; }
  void SetVertexEmission(float k) { vertexEmission_ = k; }

  const Sprite* Texture() const { return texture_; }
  void SetTexture(const Sprite* sprite) { texture_ = sprite; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The colour the shaders start from (main colour times tint) and the emission, as drawn.
  Color DrawColor() const;
  Color DrawEmission() const;
  bool IsTransparent() const;

 private:
  Shading shading_ = Shading::Lit;
  Color color_ = Color::White();
  std::vector<std::pair<std::string, Color>> colors_;
  float vertexEmission_ = 0.0f;
  const Sprite* texture_ = nullptr;  // assets outlive every scene, so a raw pointer is safe
  std::string name_;
};

}  // namespace engine
