/*
 * Shifts each child of the group by a random offset, over a range chosen by the number of
 * children, then frees them and destroys the group.
 */
#include "game/match/Holder.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace game {

using namespace engine;

void Holder::OnStart() {
  // The engine's general random stream: changing the number or order of draws (x, then z) changes
  // what later users get.
  Random& rng = GetEngine().GetRandom();
  SceneObject& group = Object();
  std::vector<SceneObject*> remembered;
  for (int i = 0; i < group.ChildCount(); ++i) {
    SceneObject* child = group.Child(i);
    remembered.push_back(child);
    int n = group.ChildCount();
    float x, z;
    if (n == 3) {
      x = rng.Range(-2.5f, 2.5f);
      z = rng.Range(-0.5f, 4.0f);
    } else if (n == 2) {
      x = rng.Range(-4.0f, 4.0f);
      z = rng.Range(-0.5f, 4.5f);
    } else {
      x = rng.Range(-6.0f, 6.0f);
      z = rng.Range(-1.0f, 5.0f);
    }
    child->SetLocalPosition(child->LocalPosition() + Vector3(x, 0.0f, z));
  }
  // Detaching waits for a second loop: in the first it would shift the child indices and change n.
  // It must also come before the group is destroyed.
  for (SceneObject* child : remembered) child->Detach();
  GetEngine().Destroy(&group);
}

}  // namespace game
