/*
 * Turns a list of seats into at most four merged meshes, split by still or hopping and by body or
 * head. The scene is built through SetShapes and AddFan; OnStart then settles each fan's look and
 * whether he hops, and the first meshes follow from that. Afterwards OnTick advances one shared
 * timer and rebuilds just the hopping pair, so the still pair costs nothing per frame.
 */
#include "game/frontend/Crowd.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/frontend/Spactator.h"
#include "game/match/LevelManager.h"

namespace game {

using namespace engine;

void Crowd::SetShapes(std::shared_ptr<const Mesh> body, std::shared_ptr<const Mesh> head,
                      Vector3 headOffset) {
  body_ = std::move(body);
  head_ = std::move(head);
  headOffset_ = headOffset;
  Engine& e = GetEngine();
  const char* names[] = {"StillBodies", "StillHeads", "HoppingBodies", "HoppingHeads"};
  for (int i = 0; i < 4; ++i) {
    // White, so that the vertex colours are the fans' own; the shirts glow in theirs.
    auto mat = std::make_shared<Material>(Color::White());
    // Even slots are bodies (0 and 2), so heads get no glow. Build relies on this same order.
    if (i % 2 == 0) mat->SetVertexEmission(GLOW);
    parts_[i] = e.CreateObject(names[i], &Object())->AddComponent<MeshRenderer>(nullptr, std::move(mat));
  }
}

// Add fans before OnStart: one added later keeps shown false and is left out of the meshes.
void Crowd::AddFan(Vector3 seat, Color shirt) {
  Fan fan;
  fan.seat = seat;
  fan.shirt = shirt;
  fans_.push_back(fan);
}

Vector3 Crowd::FanPosition(size_t i) const {
  const Fan& fan = fans_[i];
  if (!fan.hops) return fan.seat;
  // Height depends on the timer and the fan's own rate alone, so no per-fan motion is stored.
  return fan.seat + Vector3::Up() * Spactator::HopHeight(timer, fan.rnd);
}

void Crowd::OnStart() {
  Random& rng = GetEngine().GetPresentationRandom();
  for (Fan& fan : fans_) {
    Spactator::Look look = Spactator::DrawLook(rng, fan.shirt, skin1, skin2);
    fan.shown = !look.hidden;
    fan.skin = look.skin;
    fan.shirt = look.shirt;
    fan.glow = look.glow;
    fan.rnd = look.rnd;
    fan.hops = fan.shown && fan.seat.z >= Spactator::STILL_BELOW_Z;
    anyHops_ = anyHops_ || fan.hops;
  }
  // The "or" keeps a value set beforehand, even without a renderer.
  drawn = drawn || GetEngine().Module<Renderer>() != nullptr;
  if (drawn) BuildMeshes();
}

void Crowd::OnTick() {
  // Outside state 1 the timer stands still, so fans stop in mid-hop and later go on from that
  // height.
  if (LevelManager::gameState != 1 || !anyHops_) return;
  timer += GetEngine().GetTime().DeltaTime();
  if (drawn) Build(true);
}

void Crowd::BuildMeshes() {
  Build(false);
  Build(true);
}

void Crowd::Build(bool hopping) {
  for (int heads = 0; heads < 2; ++heads)
    if (MeshRenderer* part = parts_[(hopping ? 2 : 0) + heads].Get())
      part->SetMesh(Merge(hopping, heads != 0));
}

std::shared_ptr<const Mesh> Crowd::Merge(bool hopping, bool heads) const {
  const Mesh* shape = heads ? head_.get() : body_.get();
  if (!shape) return nullptr;
  size_t count = 0;
  // This test must match the one in the loop below, or the reserved sizes are wrong.
  for (const Fan& fan : fans_) count += fan.shown && fan.hops == hopping;
  if (count == 0) return nullptr;
  const size_t nv = shape->VertexCount();
  MeshData d;
  d.positions.reserve(nv * count);
  d.normals.reserve(nv * count);
  d.colors.reserve(nv * count);
  d.indices.reserve(shape->Indices().size() * count);
  for (size_t i = 0; i < fans_.size(); ++i) {
    const Fan& fan = fans_[i];
    if (!fan.shown || fan.hops != hopping) continue;
    Vector3 at = FanPosition(i);
    if (heads) at = at + headOffset_;
    // Taken before this fan's vertices go in: with a 24-vertex shape, the second fan's index 5
    // becomes 29.
    auto base = static_cast<uint32_t>(d.positions.size());
    for (Vector3 p : shape->Positions()) d.positions.push_back(at + p);
    // Fans are only moved, not turned or scaled, so the normals are copied unchanged.
    d.normals.insert(d.normals.end(), shape->Normals().begin(), shape->Normals().end());
    d.colors.insert(d.colors.end(), nv, heads ? fan.skin : fan.shirt);
    for (uint32_t index : shape->Indices()) d.indices.push_back(base + index);
  }
  return Mesh::FromData(std::move(d), heads ? "crowd heads" : "crowd bodies");
}

}  // namespace game
