// The offense: "Players" with five teammates, one ball per skin, the main camera with its confetti
// and the touchdown camera.

#include "engine/anim/AnimationController.h"
#include "engine/anim/HumanRig.h"
#include "engine/core/Curve.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/defense/BallPhysics.h"
#include "game/defense/BallTrigger.h"
#include "game/defense/PlayerCollider.h"
#include "game/frontend/Skins.h"
#include "game/offense/CarrierMarker.h"
#include "game/offense/PlayerController.h"
#include "game/offense/ThrowHand.h"
#include "game/offense/TrajectorySimulation.h"
#include "game/scene/Figures.h"
#include "game/scene/FootballMesh.h"
#include "game/scene/GameScene.h"
#include "game/scene/Layers.h"
#include "game/scene/SceneKit.h"
#include "game/scene/SharedMeshes.h"

namespace game {

using namespace engine;
using kit::AddMesh;
using kit::Mat;

namespace {

// Where the teammates stand in the offense's frame: the carrier in the middle, receivers spread
// across the field and ahead of him.
const Vector3 TEAMMATE_SPOTS[5] = {{0, 0, 0}, {-4.5f, 0, 4}, {4.5f, 0, 5.5f}, {-2.5f, 0, 10}, {3, 0, 13}};
const int JERSEY_NUMBERS[5] = {12, 80, 11, 23, 88};
// A teammate's origin is at hip height: the hand point (0.2 above, 0.65 ahead) is then at his hands.
const float HIP = HumanRig::HipHeight();
// The screen shape the cameras are framed for (width / height).
constexpr float PORTRAIT_ASPECT = 9.0f / 16.0f;

ParticleSettings ConfettiSettings() {
  ParticleSettings s;
  s.duration = 2.5f;
  s.looping = false;
  s.playOnActivation = true;
  s.lifetime = {2.0f, 3.2f};
  s.speed = {4.0f, 9.0f};
  s.size = {0.08f, 0.16f};
  s.gravity = 0.25f;
  s.drag = 0.6f;
  s.bursts = {{0.0f, 160}, {0.35f, 120}};
  s.shape = EmitShape::Cone;
  s.coneAngle = 50.0f;
  s.shapeRadius = 1.5f;
  static const Color COLORS[] = {Color::FromBytes(255, 70, 70), Color::FromBytes(255, 215, 40),
                                 Color::FromBytes(60, 170, 255), Color::FromBytes(80, 220, 120),
                                 Color::FromBytes(255, 255, 255)};
  s.startColors.assign(std::begin(COLORS), std::end(COLORS));
  s.colorOverLifeEnd = {1, 1, 1, 0.2f};
  s.spin = {-360.0f, 360.0f};
  s.look = ParticleLook::Flake;
  return s;
}

ParticleSettings KickFlashSettings() {
  ParticleSettings s;
  s.duration = 0.3f;
  s.playOnActivation = false;
  s.lifetime = {0.2f, 0.45f};
  s.speed = {2.0f, 6.0f};
  s.size = {0.15f, 0.35f};
  s.bursts = {{0.0f, 40}};
  s.shape = EmitShape::Sphere;
  s.shapeRadius = 0.1f;
  static const Color COLORS[] = {Color::FromBytes(255, 240, 160), Color::FromBytes(255, 190, 60)};
  s.startColors.assign(std::begin(COLORS), std::end(COLORS));
  s.sizeOverLifeEnd = 0.2f;
  s.additive = true;
  return s;
}

void AddConfetti(Engine& e, SceneObject& camera) {
  // The camera's first child: switched on by activation.
  SceneObject* c = e.CreateObject("Confetti", &camera);
  c->SetLocalPosition({0, 3.5f, 9.0f});
  c->SetLocalRotation(Quaternion::Euler(-70, 0, 0));
  c->AddComponent<ParticleEffect>()->settings = ConfettiSettings();
  c->SetActive(false);
}

SceneObject* BuildTeammate(Engine& e, SceneObject& players, int index) {
  SceneObject* t = e.CreateObject("Teammate" + std::to_string(index + 1), &players);
  t->SetLocalPosition(TEAMMATE_SPOTS[index] + Vector3(0, HIP, 0));
  t->SetLayer(layers::TEAMMATE);
  t->AddComponent<PlayerCollider>();
  // Its own capsule: a trigger while he runs, so a defender's body touching him is noticed.
  CapsuleCollider* own = t->AddComponent<CapsuleCollider>();
  own->SetRadius(0.45f);
  own->SetHeight(1.9f);
  own->SetCenter({0, 0.95f - HIP, 0});
  own->SetTrigger(true);

  FigureLook look = FigureLook::Offense(JERSEY_NUMBERS[index]);
  BuildFigure(e, *t, FigureKind::Teammate, look);

  // The carrier highlight: a soft ring under his feet, its tint faded by the offense.
  SceneObject* sel = e.CreateObject("Selection", t);
  sel->SetLocalPosition({0, 0.03f - HIP, 0});
  auto ringMat = Mat(Color(1, 1, 1, 1), Shading::Additive);
  ringMat->SetColor(Material::TINT_COLOR, Color(1, 1, 1, 0));
  sel->AddComponent<MeshRenderer>(SharedMeshes::Of(e).Cylinder(1.0f, 0.02f, 32), ringMat);

  // A pick collider on layer 8, generous enough for a thumb on a phone.
  SceneObject* pick = e.CreateObject("Pick", t);
  pick->SetLayer(layers::PICK);
  pick->SetLocalPosition({0, 1.0f - HIP, 0});
  CapsuleCollider* p = pick->AddComponent<CapsuleCollider>();
  p->SetRadius(1.4f);
  p->SetHeight(3.6f);
  p->SetTrigger(true);

  // Wakes the defenders he runs at.
  SceneObject* wake = e.CreateObject("Wake", t);
  wake->SetLayer(layers::WAKE);
  wake->SetLocalPosition({0, 1.0f - HIP, 0});
  SphereCollider* w = wake->AddComponent<SphereCollider>();
  w->SetRadius(0.5f);
  w->SetTrigger(true);
  return t;
}

// --- The praise word of a near miss: a world-space label, cloned by the ball beside itself. ---
// Root scale: one world unit per hundred label units. The label's x scale is negative so that
// the growth of (-1, 1, 1) per second that the ball gives it enlarges the word evenly; the word
// is drawn readable from either side.
Template PraiseText() {
  return Template{"BallText", [](SceneObject& root) {
                    Engine& e = root.GetEngine();
                    root.SetLocalScale(Vector3::One() * 0.01f);
                    TextLabel* t = kit::AddLabel(e, &root, "Text", "", {0.5f, 0.5f}, {0, 0}, {700, 160},
                                                 120.0f, Color(1, 1, 1, 0));
                    t->SetEffect(TextEffect::Outline, Color(0.05f, 0.1f, 0.3f, 0.9f), 6.0f);
                    t->SetWrap(false);
                    // Popped beside a ball near the touchline, the word would run off the side.
                    t->SetKeepOnScreen(true);
                    t->Rect().SetLocalScale({-1, 1, 1});
                  }};
}
// --- end of the praise word ---

SceneObject* BuildBall(Engine& e, SceneObject& players, const Skins& skin, int index) {
  SceneObject* ball = e.CreateObject("Ball_" + skin.SkinName(), &players);
  ball->SetLayer(layers::BALL);
  ball->AddComponent<BallPhysics>()->ballText = PraiseText();
  auto* aim = ball->AddComponent<TrajectorySimulation>();
  LineRenderer* line = ball->AddComponent<LineRenderer>();
  line->SetWidth(0.12f);
  line->SetEnabled(false);
  aim->sightLine = line;

  // First child: the model that spins in flight. Drawn larger than life so that it reads from
  // the high game camera on a phone.
  SceneObject* model = BuildBallModel(e, ball, "Model", skin, Vector3::One() * 1.8f);
  model->GetComponent<MeshRenderer>()->castBlobShadow = true;

  // The ball's own collider: a trigger while carried, solid once it is loose. Convex, so it can
  // be swept when it flies free.
  MeshCollider* hull = ball->AddComponent<MeshCollider>();
  std::vector<Vector3> points;
  for (int i = 0; i <= 8; ++i) {
    float z = -0.2f + 0.4f * i / 8.0f;
    float r = 0.13f * std::sqrt(std::max(0.0f, 1.0f - (z / 0.2f) * (z / 0.2f)));
    for (int k = 0; k < 8; ++k) {
      float a = 2.0f * PI * k / 8.0f;
      points.push_back({r * std::cos(a), r * std::sin(a), z});
    }
  }
  hull->SetPoints(std::move(points));
  hull->SetTrigger(true);

  SceneObject* trailObj = e.CreateObject("Trail", ball);
  Trail* trail = trailObj->AddComponent<Trail>();
  trail->lifetime = 0.35f;
  trail->startWidth = 0.14f;
  trail->startColor = Color(1, 1, 1, 0.55f);
  trail->SetEmitting(false);

  SceneObject* flash = e.CreateObject("KickFlash", ball);
  flash->AddComponent<ParticleEffect>()->settings = KickFlashSettings();

  // The near-miss volume: a defender's head leaving it during a pass is a near miss.
  SceneObject* nearMiss = e.CreateObject("BallTrigger", ball);
  nearMiss->SetLayer(layers::NEAR_MISS);
  nearMiss->AddComponent<BallTrigger>();
  SphereCollider* v = nearMiss->AddComponent<SphereCollider>();
  v->SetRadius(1.6f);
  v->SetTrigger(true);

  ball->SetActive(index == 0);
  return ball;
}

}  // namespace

SceneObject* BuildBallModel(Engine& e, SceneObject* parent, const std::string& name, const Skins& skin,
                            Vector3 scale) {
  MeshRenderer* mr =
      AddMesh(e, parent, name, FootballMesh(e, 0.3f, 0.1f), Mat(skin.Leather()), {0, 0, 0}, scale);
  SceneObject& m = mr->Object();
  AddMesh(e, &m, "Laces", SharedMeshes::Of(e).Box({0.025f, 0.012f, 0.1f}), Mat(skin.Accent()),
          {0, 0.098f, 0});
  for (float z : {-0.1f, 0.1f})
    AddMesh(e, &m, "Stripe", SharedMeshes::Of(e).Cylinder(0.088f, 0.018f, 16), Mat(skin.Accent()), {0, 0, z})
        ->Object()
        .SetLocalRotation(Quaternion::Euler(90, 0, 0));
  return &m;
}

void BuildOffense(Engine& e, PlayerController& pc) {
  SceneObject& players = pc.Object();
  std::vector<SceneObject*> mates;
  for (int i = 0; i < 5; ++i) mates.push_back(BuildTeammate(e, players, i));
  pc.curHolder = mates[0];

  // A pleasant arc: up to 2.4 units of lift at mid-flight, flat at both ends.
  Curve arc({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 2.4f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  arc.SmoothTangents(true);
  pc.passTrajectory = arc;
  pc.fieldGoalCam = {0, 4.5f, -7.0f};

  const std::vector<Skins>& skins = Skins::Catalog(e);
  for (size_t i = 0; i < skins.size(); ++i) {
    SceneObject* b = BuildBall(e, players, skins[i], static_cast<int>(i));
    b->SetPosition(mates[0]->Position() + pc.shift);
    pc.allBalls.push_back(b);
  }

  // The main camera: behind and above the offense, looking up the field.
  SceneObject* mcObj = e.CreateObject("MainCamera", &players);
  mcObj->SetLocalPosition({0, 11.0f, -12.0f});
  mcObj->SetLocalRotation(Quaternion::Euler(32, 0, 0));
  Camera* mc = mcObj->AddComponent<Camera>();
  mc->isMain = true;
  mc->fieldOfView = 58.0f;
  // Framed for a 9:16 phone: a taller one sees more field instead of losing the wide receivers.
  mc->holdWidthBelowAspect = PORTRAIT_ASPECT;
  AddConfetti(e, *mcObj);

  SceneObject* tdcObj = e.CreateObject("TouchDownCamera", &players);
  tdcObj->SetLocalPosition({20, 14, 17});
  tdcObj->SetLocalRotation(Quaternion::Euler(30, -120, 0));
  Camera* tdc = tdcObj->AddComponent<Camera>();
  tdc->fieldOfView = 50.0f;
  tdc->holdWidthBelowAspect = PORTRAIT_ASPECT;
  AddConfetti(e, *tdcObj);
  tdcObj->SetActive(false);

  // The carrier's mark: a bright pointer over his helmet. Made last, so that nothing made before
  // it changes.
  SceneObject* markObj = e.CreateObject("CarrierMarker", &players);
  markObj->AddComponent<CarrierMarker>()->offense = &pc;
  AddMesh(e, markObj, "Pointer", SharedMeshes::Of(e).Cone(0.3f, 0.55f, 20),
          Mat(Color::FromBytes(255, 214, 40), Shading::Unlit), {0, 0, 0})
      ->Object()
      .SetLocalRotation(Quaternion::Euler(180, 0, 0));
}

}  // namespace game
