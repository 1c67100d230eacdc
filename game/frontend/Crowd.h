#pragma once

// The crowd in the stands: one script for every fan, drawn as a few merged meshes.
//
// A fan is a body and a head. Each takes, in the order the fans were added, the four
// presentation draws of a Spactator figure and gets its look from them: hidden or shown, skin,
// shirt hue and glow, hop rate. So a load shows the same fans as a scene of one object per figure
// would, and the game's own random stream is left alone.
//
// What is drawn: the still fans as one mesh of bodies and one of heads, the fans that hop as two
// more, with their looks in vertex colours and the shirts' glow from the bodies' material (vertex
// colour / 6). The fans that hop are the shown ones level with the end zone (z of at least
// Spactator::STILL_BELOW_Z); while the game state is 1 they hop, and their meshes are made again
// on every such frame, but only when there is a renderer to draw them. Headless, nothing is built.

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class Crowd : public engine::Script {
 public:
  struct Fan {
    engine::Vector3 seat;  // world position at start: the bottom of every hop
    engine::Color shirt;   // as placed; after start, with its hue shifted
    engine::Color skin;    // after start
    engine::Color glow;    // after start: the shirt / 6
    float rnd = 0.0f;      // after start: the hop rate, in [0, 1]
    bool shown = false;    // after start
    bool hops = false;     // after start: shown, and at a z of at least STILL_BELOW_Z
  };

  engine::Color skin1;  // ends of the skin-colour range
  engine::Color skin2;
  float timer = 0.0f;  // scaled seconds of hopping so far (every fan that hops starts together)
  // Set at start when the engine has a renderer: the meshes are built and kept moving. Tests
  // turn it on headless.
  bool drawn = false;

  // The fans' shapes, in the mesh's own frame: the body centred on the fan's position, the head
  // at `headOffset` from it. Call it once, when building the scene: it makes the children that
  // draw the merged meshes.
  void SetShapes(std::shared_ptr<const engine::Mesh> body, std::shared_ptr<const engine::Mesh> head,
                 engine::Vector3 headOffset);
  void AddFan(engine::Vector3 seat, engine::Color shirt);
  const std::vector<Fan>& Fans() const { return fans_; }
  // Where fan i is now (also while hidden).
  engine::Vector3 FanPosition(size_t i) const;

  // The four merged meshes' renderers, on the children SetShapes made: the still bodies and
  // heads, then the hopping ones. A mesh is null until built, and when no fan is in it.
  engine::MeshRenderer* StillBodies() const { return parts_[0].Get(); }
  engine::MeshRenderer* StillHeads() const { return parts_[1].Get(); }
  engine::MeshRenderer* HoppingBodies() const { return parts_[2].Get(); }
  engine::MeshRenderer* HoppingHeads() const { return parts_[3].Get(); }
  // Builds all four from where the fans are now.
  void BuildMeshes();

  static constexpr float GLOW = 1.0f / 6.0f;  // the shirts' emission per unit of their colour

  void OnStart() override;
  void OnTick() override;

 private:
  void Build(bool hopping);
  std::shared_ptr<const engine::Mesh> Merge(bool hopping, bool heads) const;

  std::vector<Fan> fans_;
  std::shared_ptr<const engine::Mesh> body_, head_;
  engine::Vector3 headOffset_;
  engine::Handle<engine::MeshRenderer> parts_[4];
  bool anyHops_ = false;
};

}  // namespace game
