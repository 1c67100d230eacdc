#pragma once

// Small builders shared by the scene code: a coloured mesh, a UI panel, a label, an image, a
// button. They only compose engine components; every value the game reads is set by the caller.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class MeshRenderer;
class TextLabel;
class ImageWidget;
class Button;
class PanelGroup;
class UiRect;
struct Sprite;
}  // namespace engine

namespace game::kit {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

std::shared_ptr<engine::Material> Mat(Color c, engine::Shading s = engine::Shading::Lit);

// A child (or root when parent is null) with a mesh renderer.
engine::MeshRenderer* AddMesh(engine::Engine& e, SceneObject* parent, const std::string& name,
                              std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<engine::Material> mat,
                              Vector3 localPos, Vector3 localScale = Vector3::One());

// UI, in the 1080 x 1920 reference canvas. `anchor` in 0..1 of the parent; the pivot sits at the
// anchor, `offset` in reference units from it.
engine::UiRect* AddRect(engine::Engine& e, SceneObject* parent, const std::string& name, Vector2 anchor,
                        Vector2 offset, Vector2 size);
// A full-screen (or full-parent) panel with a panel group, at the given alpha.
engine::PanelGroup* AddPanel(engine::Engine& e, SceneObject* parent, const std::string& name, float alpha,
                             bool active);
engine::TextLabel* AddLabel(engine::Engine& e, SceneObject* parent, const std::string& name,
                            const std::string& text, Vector2 anchor, Vector2 offset, Vector2 size,
                            float fontSize, Color color,
                            engine::TextAlignment align = engine::TextAlignment::MiddleCenter);
// The game's plates (art::RoundedPlate, art::PlateRim) are nine-sliced here, so every card and
// button keeps crisp corners of the same radius whatever its size.
engine::ImageWidget* AddImage(engine::Engine& e, SceneObject* parent, const std::string& name, Vector2 anchor,
                              Vector2 offset, Vector2 size, Color color,
                              const engine::Sprite* sprite = nullptr);
// A plain image over the whole of its parent at any aspect: a dim or a backdrop.
engine::ImageWidget* AddFill(engine::Engine& e, SceneObject* parent, const std::string& name, Color color);
// A card: a soft shadow, the plate and a rim of the accent colour. Returns the plate, the parent
// of the card's content.
engine::ImageWidget* AddCard(engine::Engine& e, SceneObject* parent, const std::string& name, Vector2 anchor,
                             Vector2 offset, Vector2 size, Color fill, Color accent);
// A rounded-looking button: a coloured plate with a caption, calling onClick on release.
engine::Button* AddButton(engine::Engine& e, SceneObject* parent, const std::string& name,
                          const std::string& caption, Vector2 anchor, Vector2 offset, Vector2 size,
                          Color plate, std::function<void()> onClick, float fontSize = 64.0f);

// The colours the game's screens share, and the anchors they are laid out by.
namespace palette {
inline const engine::Color GOLD = engine::Color::FromBytes(255, 206, 58);
inline const engine::Color GREEN = engine::Color::FromBytes(52, 196, 96);
inline const engine::Color BLUE = engine::Color::FromBytes(48, 120, 232);
inline const engine::Color RED = engine::Color::FromBytes(226, 62, 62);
inline const engine::Color GREY = engine::Color::FromBytes(120, 130, 150);
// The card of the settings and of the pause and quit questions: opaque, so that the cards of the
// screens below do not show through.
inline const engine::Color SOLID_CARD = engine::Color(0.08f, 0.11f, 0.2f, 1.0f);

inline const engine::Vector2 TOP{0.5f, 1.0f};
inline const engine::Vector2 CENTER{0.5f, 0.5f};
inline const engine::Vector2 BOTTOM{0.5f, 0.0f};
inline const engine::Vector2 LEFT{0.0f, 0.5f};
inline const engine::Vector2 RIGHT{1.0f, 0.5f};
}  // namespace palette

}  // namespace game::kit
