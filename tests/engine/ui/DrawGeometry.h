#pragma once

// Reading back what the UI put into a draw list.

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/UiDrawList.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

struct Extent {
  int triangles = 0;
  float area = 0.0f;
  engine::ScreenRect bounds{1e30f, 1e30f, -1e30f, -1e30f};
  engine::ScreenRect uv{1e30f, 1e30f, -1e30f, -1e30f};
  float alpha = -1.0f;  // of the last vertex seen
  float red = -1.0f;
};

// Triangles whose first vertex passes `pick` (all of them when pick is empty).
inline Extent Measure(const engine::UiDrawList& list,
                      const std::function<bool(const engine::UiVertex&)>& pick = {}) {
  Extent e;
  for (size_t t = 0; t + 2 < list.indices.size(); t += 3) {
    const engine::UiVertex& a = list.vertices[list.indices[t]];
    const engine::UiVertex& b = list.vertices[list.indices[t + 1]];
    const engine::UiVertex& c = list.vertices[list.indices[t + 2]];
    if (pick && !pick(a)) continue;
    ++e.triangles;
    e.area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    for (const engine::UiVertex* v : {&a, &b, &c}) {
      e.bounds.xMin = std::min(e.bounds.xMin, v->x);
      e.bounds.yMin = std::min(e.bounds.yMin, v->y);
      e.bounds.xMax = std::max(e.bounds.xMax, v->x);
      e.bounds.yMax = std::max(e.bounds.yMax, v->y);
      e.uv.xMin = std::min(e.uv.xMin, v->u);
      e.uv.yMin = std::min(e.uv.yMin, v->v);
      e.uv.xMax = std::max(e.uv.xMax, v->u);
      e.uv.yMax = std::max(e.uv.yMax, v->v);
      e.alpha = v->a;
      e.red = v->r;
    }
  }
  return e;
}

}  // namespace uitest
