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
engine::ImageWidget* AddImage(engine::Engine& e, SceneObject* parent, const std::string& name, Vector2 anchor,
                              Vector2 offset, Vector2 size, Color color,
                              const engine::Sprite* sprite = nullptr);
// A rounded-looking button: a coloured plate with a caption, calling onClick on release.
engine::Button* AddButton(engine::Engine& e, SceneObject* parent, const std::string& name,
                          const std::string& caption, Vector2 anchor, Vector2 offset, Vector2 size,
                          Color plate, std::function<void()> onClick, float fontSize = 64.0f);

}  // namespace game::kit
