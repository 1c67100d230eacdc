/*
 * Each Add function creates a scene object under the given parent, puts components on it, sets
 * them up and returns a pointer that callers can go on adjusting. AddRect places a rectangle of a
 * given size, AddLabel and AddImage put their widget on it, and cards and buttons start from
 * AddImage. Panels and fills stretch over their parent instead. Nothing is remembered between
 * calls.
 */
#include "game/scene/SceneKit.h"

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/scene/GeneratedArt.h"

namespace game::kit {

using namespace engine;

// A new material on each call, so tinting one mesh leaves the others alone; pass the same pointer
// to several AddMesh calls to share one.
std::shared_ptr<Material> Mat(Color c, Shading s) { return std::make_shared<Material>(c, s); }

MeshRenderer* AddMesh(Engine& e, SceneObject* parent, const std::string& name,
                      std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> mat, Vector3 localPos,
                      Vector3 localScale) {
  SceneObject* o = e.CreateObject(name, parent);
  o->SetLocalPosition(localPos);
  o->SetLocalScale(localScale);
  return o->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
}

UiRect* AddRect(Engine& e, SceneObject* parent, const std::string& name, Vector2 anchor, Vector2 offset,
                Vector2 size) {
  SceneObject* o = e.CreateObject(name, parent);
  UiRect* r = o->AddComponent<UiRect>();
  r->Place(anchor, offset, size);
  return r;
}

PanelGroup* AddPanel(Engine& e, SceneObject* parent, const std::string& name, float alpha, bool active) {
  SceneObject* o = e.CreateObject(name, parent);
  o->AddComponent<UiRect>()->Stretch();
  PanelGroup* g = o->AddComponent<PanelGroup>();
  g->SetAlpha(alpha);
  // Separate from the alpha: a panel made with alpha 0 and inactive needs both changed before it
  // shows.
  o->SetActive(active);
  return g;
}

TextLabel* AddLabel(Engine& e, SceneObject* parent, const std::string& name, const std::string& text,
                    Vector2 anchor, Vector2 offset, Vector2 size, float fontSize, Color color,
                    TextAlignment align) {
  UiRect* r = AddRect(e, parent, name, anchor, offset, size);
  TextLabel* t = r->Object().AddComponent<TextLabel>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetColor(color);
  t->SetAlignment(align);
  t->SetEffect(TextEffect::Shadow, Color(0, 0, 0, 0.55f), 4.0f);
  return t;
}

ImageWidget* AddImage(Engine& e, SceneObject* parent, const std::string& name, Vector2 anchor, Vector2 offset,
                      Vector2 size, Color color, const Sprite* sprite) {
  UiRect* r = AddRect(e, parent, name, anchor, offset, size);
  ImageWidget* img = r->Object().AddComponent<ImageWidget>();
  img->SetColor(color);
  img->SetSprite(sprite);
  // Plates are recognised by pointer, so this relies on art returning the same sprite object on
  // every call. A null or any other sprite stays unsliced.
  if (sprite && (sprite == art::RoundedPlate(e) || sprite == art::PlateRim(e)))
    img->SetSlice(art::PLATE_BORDER, art::PLATE_UNITS_PER_PIXEL);
  return img;
}

ImageWidget* AddFill(Engine& e, SceneObject* parent, const std::string& name, Color color) {
  SceneObject* o = e.CreateObject(name, parent);
  o->AddComponent<UiRect>()->Stretch();
  ImageWidget* img = o->AddComponent<ImageWidget>();
  img->SetColor(color);
  return img;
}

ImageWidget* AddCard(Engine& e, SceneObject* parent, const std::string& name, Vector2 anchor, Vector2 offset,
                     Vector2 size, Color fill, Color accent) {
  // A sibling of the plate, so moving or hiding the returned card leaves the shadow behind. For a
  // 200 x 100 card on a centre anchor it is 208 x 108 and 14 lower: 4 units out at each side, 18
  // below, 10 short of the top.
  AddImage(e, parent, name + "Shadow", anchor, {offset.x, offset.y - 14.0f}, {size.x + 8.0f, size.y + 8.0f},
           Color(0.0f, 0.0f, 0.0f, 0.35f), art::RoundedPlate(e))
      ->SetPointerTarget(false);
  ImageWidget* card = AddImage(e, parent, name, anchor, offset, size, fill, art::RoundedPlate(e));
  SceneObject* rim = e.CreateObject("Rim", &card->Object());
  // Stretched, not sized, so the rim follows the plate if the card is resized.
  rim->AddComponent<UiRect>()->Stretch();
  ImageWidget* line = rim->AddComponent<ImageWidget>();
  line->SetColor(Color(accent.r, accent.g, accent.b, 0.85f));
  line->SetSprite(art::PlateRim(e));
  line->SetSlice(art::PLATE_BORDER, art::PLATE_UNITS_PER_PIXEL);
  line->SetPointerTarget(false);
  return card;
}

Button* AddButton(Engine& e, SceneObject* parent, const std::string& name, const std::string& caption,
                  Vector2 anchor, Vector2 offset, Vector2 size, Color plate, std::function<void()> onClick,
                  float fontSize) {
  ImageWidget* img = AddImage(e, parent, name, anchor, offset, size, plate, art::RoundedPlate(e));
  SceneObject& o = img->Object();
  Button* b = o.AddComponent<Button>();
  // Calling an empty std::function throws, so none is registered.
  if (onClick) b->AddOnClick(std::move(onClick));
  if (!caption.empty()) {
    TextLabel* t = AddLabel(e, &o, "Text", caption, {0.5f, 0.5f}, {0, 0}, size, fontSize, Color::White());
    // The text box is as large as the plate and would otherwise compete with the button for the
    // press.
    t->SetPointerTarget(false);
  }
  return b;
}

}  // namespace game::kit
