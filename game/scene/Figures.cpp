#include "game/scene/Figures.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/HumanRig.h"
#include "engine/render/MeshRenderer.h"
#include "game/offense/ThrowEvent.h"
#include "game/offense/ThrowHand.h"
#include "game/scene/SceneKit.h"

namespace game {

using namespace engine;

FigureLook FigureLook::Offense(int number) {
  return {Color::FromBytes(30, 80, 200), Color::FromBytes(250, 250, 250), Color::FromBytes(235, 235, 235),
          Color::FromBytes(240, 190, 40), number};
}

FigureLook FigureLook::Defense(int number) {
  return {Color::FromBytes(205, 40, 45), Color::FromBytes(30, 30, 30), Color::FromBytes(40, 40, 48),
          Color::FromBytes(250, 250, 250), number};
}

SceneObject* BuildFigure(Engine& e, SceneObject& owner, FigureRole role, const FigureLook& look) {
  SceneObject* body = e.CreateObject(role == FigureRole::Teammate ? "Man" : "Enemy", &owner);
  body->SetLocalPosition({0, HumanRig::HipHeight(), 0});
  auto bones = HumanRig::BuildSkeleton(*body);
  auto jersey = kit::Mat(look.jersey);
  auto pants = kit::Mat(look.pants);
  auto helmet = kit::Mat(look.helmet);
  auto skin = kit::Mat(Color::FromBytes(205, 150, 110));
  for (int i = 0; i < HumanRig::BONE_COUNT; ++i) {
    auto b = static_cast<HumanBone>(i);
    Vector3 tip = HumanRig::TipOffset(b);
    float len = tip.Magnitude();
    std::shared_ptr<Material> m = jersey;
    float r = 0.09f;
    switch (b) {
      case HumanBone::Head: m = helmet; r = 0.16f; break;
      case HumanBone::LeftUpLeg: case HumanBone::RightUpLeg: case HumanBone::LeftLeg: case HumanBone::RightLeg:
        m = pants; r = 0.09f; break;
      case HumanBone::LeftHand: case HumanBone::RightHand: case HumanBone::LeftFoot: case HumanBone::RightFoot:
        m = skin; r = 0.06f; break;
      case HumanBone::Hips: case HumanBone::Spine: case HumanBone::Spine2: r = 0.2f; break;
      default: break;
    }
    MeshRenderer* mr = kit::AddMesh(e, bones[static_cast<size_t>(i)], "Look", Mesh::Capsule(r, std::max(len, 2 * r)), m,
                                    tip * 0.5f);
    mr->Object().SetLocalRotation(Quaternion::LookRotation(tip.SqrMagnitude() > 0 ? tip : Vector3::Up(),
                                                           Vector3::Forward()) *
                                  Quaternion::Euler(90, 0, 0));
    if (b == HumanBone::Hips) mr->castBlobShadow = true;
  }
  AnimationController* anim = body->AddComponent<AnimationController>();
  switch (role) {
    case FigureRole::Teammate:
      anim->SetGraph(HumanRig::TeammateGraph());
      body->AddComponent<ThrowEvent>();
      bones[BoneIndex(HumanBone::RightHand)]->AddComponent<ThrowHand>();
      break;
    case FigureRole::Defender: anim->SetGraph(HumanRig::DefenderGraph()); break;
    case FigureRole::Goalkeeper: anim->SetGraph(HumanRig::GoalkeeperGraph()); break;
  }
  return body;
}

}  // namespace game
