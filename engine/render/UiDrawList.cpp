/*
 * Collects UI geometry in shared vertex and index lists, split into commands by texture, mode and
 * blend. An add first picks its command, then appends indices and raises that command's count to
 * match.
 */
#include "engine/render/UiDrawList.h"

namespace engine {

void UiDrawList::Clear() {
  vertices.clear();
  indices.clear();
  cmds.clear();
}

UiDrawCmd& UiDrawList::CommandFor(const Sprite* tex, bool alphaOnly, UiBlend b) {
  if (!cmds.empty()) {
    UiDrawCmd& last = cmds.back();
    // The last command can grow only if its range ends where the next index goes, as with 6 + 6 ==
    // 12.
    if (last.texture == tex && last.alphaOnlyTexture == alphaOnly && last.blend == b &&
        last.firstIndex + last.indexCount == indices.size())
      return last;
  }
  cmds.push_back({tex, alphaOnly, static_cast<uint32_t>(indices.size()), 0, b});
  return cmds.back();
}

void UiDrawList::AddQuad(const Vector2 corners[4], const Vector2 uv[4], Color c, const Sprite* tex,
                         bool alphaOnly, UiBlend b) {
  UiDrawCmd& cmd = CommandFor(tex, alphaOnly, b);
  auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i)
    vertices.push_back({corners[i].x, corners[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
  const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
  // Indices are relative to the whole list: a quad added after four vertices gets 4, 5, 6, 4, 6,
  // 7.
  for (uint32_t i : quad) indices.push_back(base + i);
  cmd.indexCount += 6;
}

void UiDrawList::AddRect(const Vector2 corners[4], Color c) {
  const Vector2 uv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  AddQuad(corners, uv, c, nullptr);
}

void UiDrawList::AddTriangles(std::span<const UiVertex> verts, std::span<const uint32_t> triIndices,
                              const Sprite* tex, bool alphaOnly, UiBlend b) {
  if (verts.empty() || triIndices.size() < 3) return;
  UiDrawCmd& cmd = CommandFor(tex, alphaOnly, b);
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  // Whole triangles only, and none that point outside the given vertices.
  size_t usable = triIndices.size() - triIndices.size() % 3;
  uint32_t added = 0;
  for (size_t t = 0; t < usable; t += 3) {
    if (triIndices[t] >= verts.size() || triIndices[t + 1] >= verts.size() ||
        triIndices[t + 2] >= verts.size())
      continue;
    for (size_t k = 0; k < 3; ++k) indices.push_back(base + triIndices[t + k]);
    added += 3;
  }
  cmd.indexCount += added;
  // A count of zero means the command was new and no triangle survived. Its vertices stay in the
  // list, unreferenced.
  if (cmd.indexCount == 0) cmds.pop_back();
}

}  // namespace engine
