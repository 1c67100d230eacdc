/*
 * Turns a kit of colours into visible body parts. A fixed table lists each piece with its bone,
 * shape, placement and paint; Dress walks it once, creates a child object under each bone it finds
 * and gives it a shared mesh and one of the figure's own materials. For, Offense and Defense only
 * fill in colours, so a kit can still be altered until Dress copies it into materials. The
 * figure's skeleton has to exist by then, since the pieces are attached through the bone handles
 * in FigureParts.
 */
#include "game/scene/FigureLook.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/scene/FigureBuilder.h"
#include "game/scene/SharedMeshes.h"

namespace game {

using namespace engine;

namespace {

// Dress uses these values as indices into its array of materials, so the order here and the order
// there must stay the same.
enum class Paint { Jersey, Trim, Pants, Helmet, Mask, Skin, Shoes };

enum class Form { Capsule, Sphere, Box, Cylinder };

// One row of the table. Size and position are multiplied by the figure's height ratio in Dress,
// while scale is a pure proportion that flattens or stretches the shape along its own axes, before
// euler turns it.
struct Piece {
  HumanBone bone;
  const char* name;
  Form form;
  Vector3 size;      // capsule/cylinder: (radius, height, -); sphere: (radius, -, -); box: edges
  Vector3 position;  // in the bone's space, at DEFAULT_HEIGHT
  Vector3 euler;     // degrees
  Vector3 scale;
  Paint paint;
};

// Capsules run along y; Euler z 90 lays one along x, x 90 along z.
constexpr Vector3 ONE{1, 1, 1};
// One row per entry, so that the table reads as a table.
// clang-format off
const Piece PIECES[] = {
    {HumanBone::Hips, "Look.Pants", Form::Capsule, {0.115f, 0.34f, 0}, {0, -0.01f, 0}, {0, 0, 90}, {1, 1, 0.95f}, Paint::Pants},
    {HumanBone::Spine, "Look.Belly", Form::Capsule, {0.14f, 0.36f, 0}, {0, 0.11f, 0}, {0, 0, 0}, {1, 1, 0.82f}, Paint::Jersey},
    {HumanBone::Spine2, "Look.Chest", Form::Capsule, {0.16f, 0.34f, 0}, {0, 0.1f, 0}, {0, 0, 0}, {1.05f, 1, 0.82f}, Paint::Jersey},
    {HumanBone::Spine2, "Look.Pads", Form::Capsule, {0.105f, 0.58f, 0}, {0, 0.2f, -0.005f}, {0, 0, 90}, {1, 1, 1.2f}, Paint::Jersey},
    {HumanBone::Spine2, "Look.PadStripe", Form::Capsule, {0.108f, 0.12f, 0}, {0, 0.2f, -0.005f}, {0, 0, 90}, {1.02f, 1, 1.22f}, Paint::Trim},
    {HumanBone::Spine2, "Look.NumberL", Form::Box, {0.03f, 0.13f, 0.012f}, {-0.04f, 0.08f, -0.132f}, {0, 0, 0}, ONE, Paint::Trim},
    {HumanBone::Spine2, "Look.NumberR", Form::Box, {0.03f, 0.13f, 0.012f}, {0.04f, 0.08f, -0.132f}, {0, 0, 0}, ONE, Paint::Trim},
    {HumanBone::Spine2, "Look.FrontL", Form::Box, {0.02f, 0.08f, 0.012f}, {-0.03f, 0.07f, 0.132f}, {0, 0, 0}, ONE, Paint::Trim},
    {HumanBone::Spine2, "Look.FrontR", Form::Box, {0.02f, 0.08f, 0.012f}, {0.03f, 0.07f, 0.132f}, {0, 0, 0}, ONE, Paint::Trim},
    {HumanBone::Head, "Look.Neck", Form::Cylinder, {0.055f, 0.1f, 0}, {0, 0.03f, 0}, {0, 0, 0}, ONE, Paint::Skin},
    {HumanBone::Head, "Look.Face", Form::Sphere, {0.1f, 0, 0}, {0, 0.12f, 0.05f}, {0, 0, 0}, ONE, Paint::Skin},
    {HumanBone::Head, "Look.Helmet", Form::Sphere, {0.145f, 0, 0}, {0, 0.15f, -0.01f}, {0, 0, 0}, {0.96f, 1, 1.06f}, Paint::Helmet},
    {HumanBone::Head, "Look.HelmetStripe", Form::Sphere, {0.15f, 0, 0}, {0, 0.15f, -0.01f}, {0, 0, 0}, {0.16f, 0.985f, 1.05f}, Paint::Trim},
    {HumanBone::Head, "Look.MaskTop", Form::Capsule, {0.013f, 0.2f, 0}, {0, 0.115f, 0.14f}, {0, 0, 90}, ONE, Paint::Mask},
    {HumanBone::Head, "Look.MaskLow", Form::Capsule, {0.013f, 0.16f, 0}, {0, 0.065f, 0.135f}, {0, 0, 90}, ONE, Paint::Mask},
    {HumanBone::Head, "Look.MaskMid", Form::Capsule, {0.013f, 0.07f, 0}, {0, 0.09f, 0.15f}, {0, 0, 0}, ONE, Paint::Mask},
    {HumanBone::LeftArm, "Look.Sleeve", Form::Capsule, {0.066f, 0.26f, 0}, {0, -0.11f, 0}, {0, 0, 0}, ONE, Paint::Jersey},
    {HumanBone::LeftArm, "Look.SleeveStripe", Form::Cylinder, {0.068f, 0.035f, 0}, {0, -0.17f, 0}, {0, 0, 0}, ONE, Paint::Trim},
    {HumanBone::RightArm, "Look.Sleeve", Form::Capsule, {0.066f, 0.26f, 0}, {0, -0.11f, 0}, {0, 0, 0}, ONE, Paint::Jersey},
    {HumanBone::RightArm, "Look.SleeveStripe", Form::Cylinder, {0.068f, 0.035f, 0}, {0, -0.17f, 0}, {0, 0, 0}, ONE, Paint::Trim},
    {HumanBone::LeftForeArm, "Look.Arm", Form::Capsule, {0.05f, 0.27f, 0}, {0, -0.12f, 0}, {0, 0, 0}, ONE, Paint::Skin},
    {HumanBone::RightForeArm, "Look.Arm", Form::Capsule, {0.05f, 0.27f, 0}, {0, -0.12f, 0}, {0, 0, 0}, ONE, Paint::Skin},
    {HumanBone::LeftHand, "Look.Glove", Form::Sphere, {0.055f, 0, 0}, {0, -0.07f, 0.01f}, {0, 0, 0}, {0.8f, 1.25f, 1}, Paint::Trim},
    {HumanBone::RightHand, "Look.Glove", Form::Sphere, {0.055f, 0, 0}, {0, -0.07f, 0.01f}, {0, 0, 0}, {0.8f, 1.25f, 1}, Paint::Trim},
    {HumanBone::LeftUpLeg, "Look.Thigh", Form::Capsule, {0.086f, 0.46f, 0}, {0, -0.2f, 0}, {0, 0, 0}, ONE, Paint::Pants},
    {HumanBone::RightUpLeg, "Look.Thigh", Form::Capsule, {0.086f, 0.46f, 0}, {0, -0.2f, 0}, {0, 0, 0}, ONE, Paint::Pants},
    {HumanBone::LeftLeg, "Look.Sock", Form::Capsule, {0.062f, 0.42f, 0}, {0, -0.2f, 0}, {0, 0, 0}, ONE, Paint::Jersey},
    {HumanBone::RightLeg, "Look.Sock", Form::Capsule, {0.062f, 0.42f, 0}, {0, -0.2f, 0}, {0, 0, 0}, ONE, Paint::Jersey},
    {HumanBone::LeftFoot, "Look.Shoe", Form::Capsule, {0.056f, 0.27f, 0}, {0, -0.045f, 0.055f}, {90, 0, 0}, {1, 1, 0.8f}, Paint::Shoes},
    {HumanBone::RightFoot, "Look.Shoe", Form::Capsule, {0.056f, 0.27f, 0}, {0, -0.045f, 0.055f}, {90, 0, 0}, {1, 1, 0.8f}, Paint::Shoes},
};
// clang-format on

// Figures of one height share these (per engine); the materials stay each figure's own.
std::shared_ptr<const Mesh> MakeMesh(SharedMeshes& meshes, Form form, Vector3 size) {
  // Few segments: the look is low-poly on purpose, and 30 figures stay cheap.
  switch (form) {
    // The size passed in is already adjusted to the figure's height, so pieces of equal size, such
    // as the left and right sleeve, ask for the same mesh.
    case Form::Capsule: return meshes.Capsule(size.x, size.y, 10, 3);
    case Form::Sphere: return meshes.Sphere(size.x, 12, 8);
    case Form::Box: return meshes.Box(size);
    case Form::Cylinder: return meshes.Cylinder(size.x, size.y, 10);
  }
  // Reached only by a value that is none of the enumerators. A new form without a case above would
  // be drawn as a box, with its radius and height taken for edges.
  return meshes.Box(size);
}

}  // namespace

// The kits are filled by position, in the order of the struct's fields: jersey, trim, pants,
// helmet, mask, skin, shoes. A colour field inserted in the struct would shift the later ones
// here. The number is left out and keeps its default of 0.
FigureLook FigureLook::For(FigureKind kind) {
  const Color bareSkin = Color::FromBytes(214, 160, 118);
  const Color blackShoes = Color::FromBytes(40, 40, 44);
  const Color greyMask = Color::FromBytes(200, 204, 210);
  switch (kind) {
    case FigureKind::Teammate:
      return {Color::FromBytes(36, 96, 214),
              Color::FromBytes(250, 250, 245),
              Color::FromBytes(236, 234, 226),
              Color::FromBytes(30, 78, 190),
              greyMask,
              bareSkin,
              blackShoes};
    case FigureKind::Defender:
      return {Color::FromBytes(214, 44, 40),
              Color::FromBytes(255, 214, 64),
              Color::FromBytes(60, 60, 68),
              Color::FromBytes(196, 36, 34),
              greyMask,
              bareSkin,
              blackShoes};
    case FigureKind::Goalkeeper:
      // The keeper's mask repeats his jersey colour instead of the grey the other two kinds share.
      return {Color::FromBytes(250, 176, 24),
              Color::FromBytes(30, 30, 34),
              Color::FromBytes(36, 36, 40),
              Color::FromBytes(34, 34, 38),
              Color::FromBytes(250, 176, 24),
              bareSkin,
              blackShoes};
  }
  // Only for a value outside the enumerators: a kit of default colours.
  return {};
}

// Starts from the teammate kit and overrides four colours, so mask, skin and shoes follow whatever
// For gives a teammate.
FigureLook FigureLook::Offense(int number) {
  FigureLook look = For(FigureKind::Teammate);
  look.jersey = Color::FromBytes(30, 80, 200);
  look.trim = Color::FromBytes(250, 250, 250);
  look.pants = Color::FromBytes(235, 235, 235);
  look.helmet = Color::FromBytes(240, 190, 40);
  look.number = number;
  return look;
}

// Built like Offense, but on the defender kit, from which mask, skin and shoes are kept.
FigureLook FigureLook::Defense(int number) {
  FigureLook look = For(FigureKind::Defender);
  look.jersey = Color::FromBytes(205, 40, 45);
  look.trim = Color::FromBytes(30, 30, 30);
  look.pants = Color::FromBytes(40, 40, 48);
  look.helmet = Color::FromBytes(250, 250, 250);
  look.number = number;
  return look;
}

// Adds a full set of pieces on every call and does not look for earlier ones, so a second call on
// the same figure would leave two sets on top of each other.
void FigureLook::Dress(const FigureParts& parts, float height) const {
  // Ratio to the height the table was written for. At half that height k is 0.5, and the thigh's
  // radius goes from 0.086 to 0.043, its height from 0.46 to 0.23 and its offset from -0.2 to
  // -0.1.
  const float k = height / HumanRig::DEFAULT_HEIGHT;
  auto material = [](Color c, const char* name) {
    auto m = std::make_shared<Material>(c);
    m->SetName(name);
    return m;
  };
  // Indexed by Paint, in the same order. All pieces of one paint share one material, so changing
  // the jersey material recolours belly, chest, pads, sleeves and socks together.
  const std::shared_ptr<Material> paints[] = {
      material(jersey, "Jersey"), material(trim, "Trim"), material(pants, "Pants"),
      material(helmet, "Helmet"), material(mask, "Mask"), material(skin, "Skin"),
      material(shoes, "Shoes"),
  };
  for (const Piece& p : PIECES) {
    SceneObject* bone = parts.Bone(p.bone);
    // A figure without this bone simply goes without the pieces on it.
    if (!bone) continue;
    Engine& e = bone->GetEngine();
    SceneObject* o = e.CreateObject(p.name, bone);
    // Taken from the bone, so the look ends up on the layer the figure was built with.
    o->SetLayer(bone->Layer());
    o->SetLocalPosition(p.position * k);
    o->SetLocalRotation(Quaternion::Euler(p.euler));
    // Not multiplied by k, because the mesh already is; doing both would shrink a small figure's
    // pieces twice. The proportions also keep trim visible: the helmet stripe reaches 0.15 * 1.05
    // = 0.1575 along z against the helmet's 0.145 * 1.06 = 0.1537, yet only 0.15 * 0.16 = 0.024 to
    // each side, which leaves a narrow band standing just proud of the shell.
    o->SetLocalScale(p.scale);
    auto* r = o->AddComponent<MeshRenderer>(MakeMesh(SharedMeshes::Of(e), p.form, p.size * k),
                                            paints[static_cast<int>(p.paint)]);
    // The table has a single piece on the hips, so each figure casts one blob shadow. A second
    // hips row would add another.
    if (p.bone == HumanBone::Hips) {
      r->castBlobShadow = true;
      r->blobShadowRadius = 0.42f * k;
    }
  }
}

}  // namespace game
